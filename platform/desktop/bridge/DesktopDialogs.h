#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace tamvo::desktop {

// A dialog the core asked for: its buttons are answered by number, "1" for the first.
struct DialogRequest {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};

// "[title|]message" with the buttons Yes and No.
DialogRequest parseYesNoDialog(std::string_view text);
// "[title|]message" with one OK button.
DialogRequest parseMessageDialog(std::string_view text);
// "title|message|button1[|button2][|button3]"; fewer fields give an empty title or an OK
// button, fields past the third button are ignored.
DialogRequest parseThreeButtonDialog(std::string_view text);

// Shows `dialog` as a modal SDL message box over `window` (may be null) and returns the
// chosen button's index from 0; closing the box counts as its last button. -1 when SDL
// cannot show it.
int showMessageBox(SDL_Window* window, const DialogRequest& dialog);

}  // namespace tamvo::desktop
