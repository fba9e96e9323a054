// The desktop side reading request texts: an e-mail request becomes a message whose header
// block holds only CRLF-ended lines (no text can add a header or end the parts early), dialog
// texts give at most three buttons, and album names stay one folder name.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/desktop/bridge/DesktopDialogs.h"
#include "platform/desktop/bridge/DesktopFolders.h"
#include "platform/desktop/bridge/DesktopMail.h"

using namespace tamvo::desktop;

namespace {

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

void checkHeaders(const std::string& block) {
    // Every CR is followed by LF and every LF preceded by CR.
    for (size_t i = 0; i < block.size(); ++i) {
        if (block[i] == '\r' && (i + 1 >= block.size() || block[i + 1] != '\n')) std::abort();
        if (block[i] == '\n' && (i == 0 || block[i - 1] != '\r')) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    MailRequest request = parseMailRequest(text);
    MailAttachment attachment{request.attachmentPath, mailContentType(request.attachmentPath),
                              std::vector<uint8_t>(data, data + size)};
    std::string mail = composeMail(request, size % 2 ? &attachment : nullptr, request.subject);
    size_t end = mail.find("\r\n\r\n");
    if (end == std::string::npos) std::abort();
    checkHeaders(mail.substr(0, end + 2));
    if (count(mail.substr(0, end), "\r\nContent-Type:") != 1) std::abort();
    // In the body, the boundary starts a line once per part and once more to close.
    const std::string body = mail.substr(end + 2);
    const std::string delimiter = "\r\n--=_tamvo_part_boundary_=";
    if (count(body, delimiter) != (size % 2 ? 3u : 2u)) std::abort();
    if (count(body, delimiter + "--") != 1) std::abort();

    for (const DialogRequest& dialog :
         {parseYesNoDialog(text), parseMessageDialog(text), parseThreeButtonDialog(text)}) {
        if (dialog.buttons.empty() || dialog.buttons.size() > 3) std::abort();
    }

    std::string album = albumFolderName(text);
    if (album.find('/') != std::string::npos || album == "." || album == "..") std::abort();
    return 0;
}
