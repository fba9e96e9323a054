/*
 * Turns "|"-separated request text into a title, a message and button labels, then shows them as a
 * modal SDL box. The parsers only build a DialogRequest and give it at least one button;
 * showMessageBox lends its strings to SDL and returns an index from 0.
 */
#include "platform/desktop/bridge/DesktopDialogs.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace tamvo::desktop {
namespace {

constexpr const char* kTag = "DesktopBridge";
constexpr const char* kDefaultTitle = "Tamvo";

DialogRequest titledMessage(std::string_view text) {
    DialogRequest dialog;
    // Only the first "|" splits, so "Quit?|a|b" has the title "Quit?" and the message "a|b".
    size_t bar = text.find('|');
    if (bar == std::string_view::npos) {
        dialog.message = std::string(text);
    } else {
        dialog.title = std::string(text.substr(0, bar));
        dialog.message = std::string(text.substr(bar + 1));
    }
    return dialog;
}

}  // namespace

DialogRequest parseYesNoDialog(std::string_view text) {
    DialogRequest dialog = titledMessage(text);
    dialog.buttons = {"Yes", "No"};
    return dialog;
}

DialogRequest parseMessageDialog(std::string_view text) {
    DialogRequest dialog = titledMessage(text);
    dialog.buttons = {"OK"};
    return dialog;
}

DialogRequest parseThreeButtonDialog(std::string_view text) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Stops at title, message and three buttons: "T|M|A|B|C|D" drops D and still ends C at its
    // separator.
    while (fields.size() < 5) {
        size_t end = text.find('|', start);
        fields.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    DialogRequest dialog;
    if (fields.size() == 1) {
        dialog.message = fields[0];
    } else {
        dialog.title = fields[0];
        dialog.message = fields[1];
    }
    for (size_t i = 2; i < fields.size(); ++i) dialog.buttons.push_back(fields[i]);
    if (dialog.buttons.empty()) dialog.buttons = {"OK"};
    return dialog;
}

int showMessageBox(SDL_Window* window, const DialogRequest& dialog) {
    std::vector<SDL_MessageBoxButtonData> buttons(dialog.buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i].buttonid = static_cast<int>(i);
        // SDL gets a borrowed pointer, so `dialog` must stay unchanged until the box closes.
        buttons[i].text = dialog.buttons[i].c_str();
        buttons[i].flags = 0;
    }
    if (buttons.empty()) return -1;
    // The flags are or-ed in because a lone button is both front and back and then takes Return
    // and Escape.
    buttons.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    buttons.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = window;
    data.title = dialog.title.empty() ? kDefaultTitle : dialog.title.c_str();
    data.message = dialog.message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "cannot show a message box: %s", SDL_GetError());
        return -1;
    }
    // An id outside the buttons, such as -1 for a closed box, becomes the last index (1 for
    // Yes/No), which keeps -1 for failure.
    if (chosen < 0 || chosen >= static_cast<int>(buttons.size())) chosen = static_cast<int>(buttons.size()) - 1;
    return chosen;
}

}  // namespace tamvo::desktop
