#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamvo::desktop {

// An e-mail request: "to|subject|body|attachmentPath". The body may itself hold "|": the
// attachment is the text after the last separator once there are four fields or more.
// Missing fields are "".
struct MailRequest {
    std::string to;
    std::string subject;
    std::string body;
    std::string attachmentPath;
};
MailRequest parseMailRequest(std::string_view text);

struct MailAttachment {
    std::string fileName;  // as it should appear in the message
    std::string contentType;
    std::vector<uint8_t> data;
};

// The content type for a file name's extension (image/png, image/jpeg, else
// application/octet-stream).
std::string mailContentType(std::string_view fileName);

// A MIME message (CRLF line ends): the headers (control characters in `to` become spaces, a
// subject with non-ASCII text is encoded as UTF-8 words), a base64 text part with the body,
// and, when `attachment` is given, a base64 part with its data. Every part is base64, so no
// content can end the multipart early. `dateHeader` is the text of the Date header.
std::string composeMail(const MailRequest& request, const MailAttachment* attachment, const std::string& dateHeader);

}  // namespace tamvo::desktop
