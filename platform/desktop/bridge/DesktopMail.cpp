/*
 * Parses a "|"-separated mail request and composes a MIME message from it as one string.
 * composeMail cleans or encodes each header value before joining it, then writes the body and an
 * optional attachment as base64 parts between boundary lines. Nothing here touches the disk: the
 * caller supplies the attachment's bytes and the date text.
 */
#include "platform/desktop/bridge/DesktopMail.h"

#include <algorithm>
#include <cctype>

#include "engine/formats/Base64.h"

namespace tamvo::desktop {
namespace {

constexpr const char* kCrLf = "\r\n";
// Holds "=" and "_", which base64 never produces, so no encoded line can look like it.
constexpr const char* kBoundary = "=_tamvo_part_boundary_=";
// MIME's limit for a base64 line without its CRLF; 57 bytes fill one.
constexpr size_t kBase64LineLength = 76;
// An encoded word is at most 75 characters: "=?UTF-8?B?" + 60 base64 characters + "?=".
constexpr size_t kEncodedWordBytes = 45;

// Empty fields are kept and there is at least one result, even for "", which lets parseMailRequest
// read fields[0] unchecked.
std::vector<std::string> splitAll(std::string_view text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// A header value on one line: control characters (CR and LF among them) become spaces.
std::string headerText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (isControl(static_cast<unsigned char>(c))) c = ' ';
    }
    return out;
}

bool isPlainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x80 && !isControl(u);
    });
}

// Non-ASCII header text as UTF-8 encoded words, folded onto continuation lines; a multi-byte
// character is never split between two words.
std::string encodedWords(std::string_view text) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        // A cut inside a character moves back to its first byte: after 44 ASCII bytes a two-byte
        // character would be split at 45, so the word ends at 44. The `start + 1` bound keeps the
        // loop advancing on malformed text made of continuation bytes.
        size_t end = std::min(text.size(), start + kEncodedWordBytes);
        while (end < text.size() && end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        // The space marks a continuation line. Mail readers drop white space between adjacent
        // encoded words, so the text joins without a gap.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?";
        out += engine::base64Encode(text.data() + start, end - start);
        out += "?=";
        start = end;
    }
    return out;
}

void appendBase64Lines(std::string* out, const void* data, size_t size) {
    // Encoded whole before cutting, so padding can occur only at the very end. 100 bytes give 136
    // characters, in lines of 76 and 60; no data gives no lines.
    std::string encoded = engine::base64Encode(data, size);
    for (size_t i = 0; i < encoded.size(); i += kBase64LineLength) {
        out->append(encoded, i, kBase64LineLength);
        out->append(kCrLf);
    }
}

// A file name fit for a quoted header parameter: printable ASCII without quotes or
// backslashes; anything else becomes "_".
std::string parameterText(std::string_view name) {
    std::string out;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        // Works byte by byte, so a two-byte UTF-8 character becomes "__".
        out += (u < 0x80 && !isControl(u) && c != '"' && c != '\\') ? c : '_';
    }
    return out.empty() ? std::string("attachment") : out;
}

// Only `text` is lowered, so `suffix` must be given in lower case.
bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

MailRequest parseMailRequest(std::string_view text) {
    std::vector<std::string> fields = splitAll(text, '|');
    MailRequest request;
    request.to = fields[0];
    if (fields.size() > 1) request.subject = fields[1];
    if (fields.size() == 3) request.body = fields[2];
    // "A|S|x|y|p.png" gives the body "x|y" and the attachment "p.png". A body holding "|" without
    // an attachment needs a closing "|", as in "A|S|x|y|"; otherwise its last piece is taken as
    // the path.
    if (fields.size() >= 4) {
        request.attachmentPath = fields.back();
        for (size_t i = 2; i + 1 < fields.size(); ++i) {
            if (i > 2) request.body += '|';
            request.body += fields[i];
        }
    }
    return request;
}

std::string mailContentType(std::string_view fileName) {
    if (endsWithNoCase(fileName, ".png")) return "image/png";
    if (endsWithNoCase(fileName, ".jpg") || endsWithNoCase(fileName, ".jpeg")) return "image/jpeg";
    return "application/octet-stream";
}

std::string composeMail(const MailRequest& request, const MailAttachment* attachment, const std::string& dateHeader) {
    std::string mail;
    mail += "To: " + headerText(request.to) + kCrLf;
    // Control characters are replaced before the ASCII test, so a tab alone does not force
    // encoding.
    std::string subject = headerText(request.subject);
    mail += "Subject: " + (isPlainAscii(subject) ? subject : encodedWords(subject)) + kCrLf;
    mail += "Date: " + headerText(dateHeader) + kCrLf;
    mail += "MIME-Version: 1.0\r\n";
    mail += std::string("Content-Type: multipart/mixed; boundary=\"") + kBoundary + "\"\r\n";
    // The empty line ends the headers; what follows is the multipart content.
    mail += kCrLf;

    mail += std::string("--") + kBoundary + kCrLf;
    mail += "Content-Type: text/plain; charset=UTF-8\r\n";
    mail += "Content-Transfer-Encoding: base64\r\n";
    mail += kCrLf;
    // Each base64 line ends in CRLF, so the next boundary starts on its own line, as MIME
    // requires, even after an empty body.
    appendBase64Lines(&mail, request.body.data(), request.body.size());

    if (attachment) {
        std::string name = parameterText(attachment->fileName);
        mail += std::string("--") + kBoundary + kCrLf;
        mail += "Content-Type: " + headerText(attachment->contentType) + "; name=\"" + name + "\"\r\n";
        mail += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        mail += "Content-Transfer-Encoding: base64\r\n";
        mail += kCrLf;
        appendBase64Lines(&mail, attachment->data.data(), attachment->data.size());
    }
    // The trailing "--" marks the last boundary; it is written with or without an attachment.
    mail += std::string("--") + kBoundary + "--" + kCrLf;
    return mail;
}

}  // namespace tamvo::desktop
