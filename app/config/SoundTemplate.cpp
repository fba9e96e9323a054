/*
 * Holds the sound rows as constants and copies them into the shared table of
 * ConfigDataTemplate<SoundTemplate> on demand. A lookup through find() goes to the table's Tem(),
 * which calls back into InitData() here before it searches, so no separate start-up call is
 * needed. After a language change the next lookup destroys all the rows and builds them again,
 * although their content is the same. A row pointer is therefore for immediate use: look the key
 * up again instead of storing it.
 */
#include "app/config/SoundTemplate.h"

#include <iterator>
#include <memory>

#include "app/config/ConfigDataTemplate.h"

namespace {

// Plain pointers and numbers let the whole array be a compile-time constant. The rows are
// initialised by position, so the field order must match them: "P004:paper_fly" with 0, 0.2f,
// false, "", 0.9f means no cut-off, a 0.2 s delay, no loop, no blockers and volume 0.9. Reordering
// duration and delay would compile and silently swap their meaning.
struct SoundRow {
    const char* key;
    // Several paths make one key vary: "Dog:unhappy" lists three files, and playMode decides which
    // one a request gets. As ":" separates them, a path cannot contain one.
    const char* files;
    float duration;
    float delay;
    bool loop;
    // The separator is "," because the keys themselves contain ":". A row may name its own key,
    // which stops it from overlapping itself: "P003:soap" has a 0.7 s duration and blocks itself,
    // so a request 0.3 s after it started does not start it again.
    const char* blockedBy;
    float volume;
};

// Blocks "P003:drop" while a success sound plays. The four rows listed here name "P003:drop" in
// turn, so whichever side starts first keeps the other out. A new success sound needs both halves:
// its key in this list and "P003:drop" in its own row.
constexpr const char* kSuccessSounds = "Common:correct02,Common:correct01,Common:end01,Common:step01";

// In table order. The rows naming "sound/.mp3" point at no file: asking for them only logs.
constexpr SoundRow kRows[] = {
    {"Common:button", "sound/button.mp3", 0, 0, false, "", 1},
    {"Common:button2", "sound/button2.mp3", 0, 0, false, "", 1},
    {"Common:camera", "sound/camera.wav", 0, 0, false, "", 1},
    {"Common:close", "sound/close.mp3", 0, 0, false, "", 1},
    {"Common:popup", "sound/popup.mp3", 0, 0, false, "", 1},
    {"Common:sfx_02", "sound/Common_click.mp3", 0, 0, false, "", 1},
    {"Common:step01", "sound/Common_step.mp3", 0, 0, false, "P003:drop", 1},
    {"Common:end01", "sound/Common_finish.mp3", 0, 0, false, "P003:drop", 1},
    {"Common:correct01", "sound/Common_correct01.mp3", 0, 0, false, "P003:drop", 1},
    {"Common:correct02", "sound/Common_correct02.mp3", 0.4f, 0, false, "Common:correct02,P003:drop", 1},
    {"Common:loading", "sound/Common_loading.mp3", 8.3f, 0, false, "", 1},
    {"BGM:P001_welcome", "sound/background1.mp3", 0, 0, false, "", 1},
    {"BGM:P002_selectdog", "sound/background2.mp3", 0, 0, false, "", 1},
    {"BGM:P003_game", "sound/background3.mp3", 0, 0, false, "", 1},
    {"BGM:P003_showBg01", "sound/background3_1.mp3", 0, 0, false, "", 1},
    {"BGM:P003_showBg02", "sound/background3_2.mp3", 0, 0, false, "", 1},
    {"BGM:P003_showBg03", "sound/background3_3.mp3", 0, 0, false, "", 1},
    {"BGM:P003_showBg04", "sound/background3_4.mp3", 0, 0, false, "", 1},
    {"BGM:P003_showBg05", "sound/background3_5.mp3", 0, 0, false, "", 1},
    {"BGM:P004", "sound/background4.mp3", 0, 0, false, "", 1},
    {"P001:bat", "sound/P001_bat.mp3", 0, 0, false, "", 1},
    {"P001:light_ani", "sound/P001_light.mp3", 0, 0, false, "", 1},
    {"P001:button", "sound/P001_button.mp3", 0, 0, false, "", 1},
    {"P002:playerSelect", "sound/Common_click.mp3", 0, 0, false, "", 1},
    {"P003:curtain", "sound/P003_curtain.mp3", 0, 0, false, "", 1},
    {"P003:cancel", "sound/P003_cancel.mp3", 0, 0, false, "", 1},
    {"P003:hand", "sound/P003_hand_in.mp3", 0, 0, false, "", 1},
    {"P003:drop", "sound/P003_hand_out.mp3", 0, 0, false, kSuccessSounds, 1},
    {"P003:click", "sound/Common_click.mp3", 0, 0, false, "", 1},
    {"P003:soap", "sound/P003_soap.mp3", 0.7f, 0, false, "P003:soap", 1},
    {"P003:wind", "sound/P003_hairdryer.mp3", 0, 0, true, "", 1},
    {"P003:fly", "sound/P003_fly.mp3", 0.1f, 0, false, "P003:fly", 1},
    {"P003:water", "sound/P003_water.mp3", 0, 0, true, "", 1},
    {"P003:scissors", "sound/P003_scissor.mp3", 0, 0, false, "", 1},
    {"P003:wipe01", "sound/P003_wipe01.mp3", 0.7f, 0, false, "P003:wipe01", 1},
    {"P003:wipe02", "sound/P003_wipe02.mp3", 0.7f, 0, false, "P003:wipe02", 1},
    {"P003:spray", "sound/P003_spray.mp3", 0, 0, false, "", 1},
    {"P003:clipper", "sound/P003_clipper.mp3", 0, 0, true, "", 1},
    {"P003:eyeShaow", "sound/P003_eyeShaow.mp3", 0.7f, 0, false, "P003:eyeShaow", 1},
    {"P003:daub", "sound/P003_brush.mp3", 0.7f, 0, false, "P003:daub", 1},
    {"P003:scraping", "sound/P003_scraping.mp3", 0.7f, 0, false, "P003:scraping", 1},
    {"P003:Nail", "sound/.mp3", 0, 0, false, "", 1},
    {"P003:suction1", "sound/P003_suck.mp3", 0.4f, 0, false, "P003:suction1", 1},
    {"P003:suction2", "sound/P003_cleaner.mp3", 0, 0, true, "", 1},
    {"P003:clickButoon", "sound/.mp3", 0, 0, false, "", 1},
    {"P003:move_in", "sound/P003_move_in.mp3", 0, 0, false, "", 1},
    {"P003:move_out", "sound/P003_move_out.mp3", 0, 0, false, "", 1},
    {"P003:scrollMove", "sound/P003_scrollMove.mp3", 0.3f, 0, false, "P003:scrollMove", 1},
    {"P003:changeCloth", "sound/P003_change.mp3", 0, 0, false, "", 1},
    {"P003:changeShoes", "sound/P003_change.mp3", 0, 0, false, "", 1},
    {"P003:changeHair", "sound/P003_change.mp3", 0, 0, false, "", 1},
    {"P003:moveHat", "sound/Common_click.mp3", 0, 0, false, "", 1},
    {"P003:putDownHat", "sound/P003_putDown.mp3", 0, 0, false, "", 1},
    {"P003:throwHat", "sound/P003_drop.mp3", 0, 0, false, "", 1},
    {"P003:moveGlasses", "sound/Common_click.mp3", 0, 0, false, "", 1},
    {"P003:putDownGlasses", "sound/P003_putDown.mp3", 0, 0, false, "", 1},
    {"P003:throwGlasses", "sound/P003_drop.mp3", 0, 0, false, "", 1},
    {"P003:moveTattoo", "sound/Common_click.mp3", 0, 0, false, "", 1},
    {"P003:putDownTattoo", "sound/P003_putDown.mp3", 0, 0, false, "", 1},
    {"P003:throwTattoo", "sound/P003_drop.mp3", 0, 0, false, "", 1},
    // The click key occurs a second time; the first row above is the one kept.
    {"P003:click", "sound/P003_click.mp3", 0, 0, false, "", 1},
    {"P003:openBook", "sound/P004_paper_open.mp3", 0, 0, false, "", 1},
    {"P003:closeBook", "sound/P004_paper_pick.mp3", 0, 0, false, "", 1},
    {"P003:UI_move", "sound/P003_move_in.mp3", 0, 0, false, "", 1},
    {"P004:narrator", "sound/voice_P004.mp3", 16.0f, 0, false, "", 1},
    {"P004:paper_fly", "sound/P004_paper_fly.mp3", 0, 0.2f, false, "", 0.9f},
    {"P004:fly", "sound/P004_paper_pick.mp3", 0, 0, false, "", 1},
    {"P004:paper_open", "sound/P004_paper_open.mp3", 0, 0, false, "", 1},
    {"P004:shock", "sound/P004_shock.mp3", 0, 0, false, "", 1},
    {"P004:stove", "sound/P004_stove.mp3", 0, 0, true, "", 1},
    {"P004:dog", "sound/P004_dog_roar_01.mp3:sound/P004_dog_roar_02.mp3", 0, 0, true, "", 1},
    {"Dog:happy", "sound/voice_dog_happy_01.mp3", 0, 0, false, "", 1},
    {"Dog:unhappy", "sound/voice_dog_unhappy_01.mp3:sound/voice_dog_unhappy_02.mp3:sound/voice_dog_unhappy_03.mp3", 0,
     0, false, "", 1},
    {"Dog:tongue1", "sound/voice_dog_tongue1.mp3", 0, 0, false, "", 1},
    {"Dog:tongue2", "sound/voice_dog_tongue2.mp3", 0, 0, false, "", 1},
    {"Dog:roar", "sound/voice_dog_roar_01.mp3", 0, 0.2f, false, "", 1},
    {"Dog:encourage", "sound/voice_encourage01.mp3:sound/voice_encourage02.mp3:sound/voice_encourage03.mp3", 0, 0,
     false, "", 1},
};

}  // namespace

// Runs on every lookup, so the usual case has to be cheap: a comparison of language names and a
// return.
void SoundTemplate::InitData() {
    using Table = ConfigDataTemplate<SoundTemplate>;
    // This call has already emptied the table and marked it filled when it answers true, so all
    // the rows must be inserted below; leaving early would keep a partial table until the language
    // changes. A switch from number 0 to 2 turns "English" into "French" and refills, while one
    // from 6 to 13 stays "Default" and does not.
    if (!Table::beginFill()) return;
    // Array order matters, since it decides which of two rows with the same key is kept.
    for (const SoundRow& source : kRows) {
        // A new object per row starts from the defaults in the struct. The source rows have no
        // play mode, so each sound keeps "NoRepetitionRandom".
        auto row = std::make_unique<SoundTemplate>();
        row->key = source.key;
        row->fileList = source.files;
        row->duration = source.duration;
        row->delay = source.delay;
        row->loop = source.loop;
        row->blockedBy = source.blockedBy;
        row->volume = source.volume;
        // Ownership passes to the table, and row is null afterwards. For a repeated key the new
        // object is destroyed within the call: "P003:click" keeps Common_click.mp3, and the later
        // row with P003_click.mp3 vanishes without a message.
        Table::insert(std::move(row));
    }
}

// The match is exact, including case and the group prefix, so "button" finds nothing while
// "Common:button" does. Callers must handle nullptr for an unknown key. The table keeps ownership
// of the row, so it must not be deleted.
const SoundTemplate* SoundTemplate::find(const std::string& key) {
    return ConfigDataTemplate<SoundTemplate>::Tem(key);
}
