/*
 * Looks up rows of the sound and common tables and the language names, and compares them with
 * literal values. The tables are reached through static members of ConfigDataTemplate: Tem for one
 * key, Lis for a group, has for a yes or no. The current language is shared state behind
 * ConfigLanguageSetting::instance() and is stored under "LanguageType". For that reason the tests
 * whose rows are language-bound set it before their first lookup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/config/CommonTemplate.h"
#include "app/config/ConfigDataTemplate.h"
#include "app/config/ConfigLanguageSetting.h"
#include "app/config/SoundTemplate.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/game/GameTestSupport.h"

namespace {

// The tables over stored settings in a fresh folder.
class ConfigTablesTest : public game_test::GameTest {
protected:
    // Keeps the order of the rows, so comparing the result with a literal list checks the sorting
    // as well as the membership.
    static std::vector<std::string> keys(const std::vector<SoundTemplate*>& rows) {
        std::vector<std::string> out;
        for (const SoundTemplate* row : rows) out.push_back(row->key);
        return out;
    }
};

using Sounds = ConfigDataTemplate<SoundTemplate>;
using Commons = ConfigDataTemplate<CommonTemplate>;

TEST_F(ConfigTablesTest, SoundRowsKeepTheirValuesAndTheFirstRowOfAKey) {
    ConfigLanguageSetting::instance()->setCurLanguage(1);
    const SoundTemplate* click = Sounds::Tem("P003:click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->fileList, "sound/Common_click.mp3");

    struct Case {
        const char* key;
        const char* files;
        float duration, delay;
        bool loop;
        const char* blockedBy;
        float volume;
    };
    // The columns follow Case: key, files, duration, delay, loop, blockedBy, volume. Several files
    // are joined with ':' (see "P004:dog"), several blocking keys with ','. "P004:paper_fly", for
    // instance, waits 0.2, does not loop and has volume 0.9.
    const Case cases[] = {
        {"Common:correct02", "sound/Common_correct02.mp3", 0.4f, 0, false, "Common:correct02,P003:drop", 1},
        {"Common:loading", "sound/Common_loading.mp3", 8.3f, 0, false, "", 1},
        {"P003:drop", "sound/P003_hand_out.mp3", 0, 0, false,
         "Common:correct02,Common:correct01,Common:end01,Common:step01", 1},
        {"P003:wind", "sound/P003_hairdryer.mp3", 0, 0, true, "", 1},
        {"P004:paper_fly", "sound/P004_paper_fly.mp3", 0, 0.2f, false, "", 0.9f},
        {"P004:dog", "sound/P004_dog_roar_01.mp3:sound/P004_dog_roar_02.mp3", 0, 0, true, "", 1},
        {"Dog:roar", "sound/voice_dog_roar_01.mp3", 0, 0.2f, false, "", 1},
        {"P003:Nail", "sound/.mp3", 0, 0, false, "", 1},
    };
    // The ASSERT inside the loop leaves the whole test, so the first missing key also ends the
    // checks of the cases after it; the trace names that key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const SoundTemplate* row = Sounds::Tem(c.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->fileList, c.files);
        // Has no column in Case because the listed rows share this one mode.
        EXPECT_EQ(row->playMode, "NoRepetitionRandom");
        EXPECT_FLOAT_EQ(row->duration, c.duration);
        EXPECT_FLOAT_EQ(row->delay, c.delay);
        EXPECT_EQ(row->loop, c.loop);
        EXPECT_EQ(row->blockedBy, c.blockedBy);
        EXPECT_FLOAT_EQ(row->volume, c.volume);
    }
    EXPECT_EQ(Sounds::Tem("P003:nothing"), nullptr);
    EXPECT_FALSE(Sounds::has("P003:nothing"));
    EXPECT_TRUE(Sounds::has("BGM:P004"));
    // An exact count: adding or removing a sound key means changing this number too.
    EXPECT_EQ(Sounds::mapdata.size(), 76u);
}

TEST_F(ConfigTablesTest, GroupsSelectByPrefixInByteOrder) {
    const std::vector<std::string> common = keys(Sounds::Lis("Common"));
    // The group name works with or without its colon, and a key that begins another one, such as
    // "Common:button" and "Common:button2", comes first.
    EXPECT_EQ(common, keys(Sounds::Lis("Common:")));
    EXPECT_EQ(common, (std::vector<std::string>{"Common:button", "Common:button2", "Common:camera", "Common:close",
                                                "Common:correct01", "Common:correct02", "Common:end01",
                                                "Common:loading", "Common:popup", "Common:sfx_02", "Common:step01"}));
    const std::vector<std::string> dog = keys(Sounds::Lis("Dog"));
    EXPECT_EQ(dog, (std::vector<std::string>{"Dog:encourage", "Dog:happy", "Dog:roar", "Dog:tongue1", "Dog:tongue2",
                                             "Dog:unhappy"}));
    // Upper case before lower case: "P003:Nail" comes before "P003:UI_move", both before "P003:cancel".
    const std::vector<std::string> p003 = keys(Sounds::Lis("P003"));
    // Stops here if the group is too short, because the indexing below would otherwise read past
    // the end.
    ASSERT_GE(p003.size(), 3u);
    EXPECT_EQ(p003[0], "P003:Nail");
    EXPECT_EQ(p003[1], "P003:UI_move");
    EXPECT_TRUE(Sounds::Lis("").empty());
    // "Common:button" begins with "Commo", yet nothing is selected: the group name has to match
    // right up to the colon. An empty name likewise selects nothing rather than the whole table.
    EXPECT_TRUE(Sounds::Lis("Commo").empty());
}

TEST_F(ConfigTablesTest, TheCommonTableFollowsTheLanguage) {
    ConfigLanguageSetting::instance()->setCurLanguage(1);
    // Held as a string of its own, so the Chinese text is still there to compare after the switch
    // to English.
    const std::string chineseFeedback = CommonTemplate::setting("EMAIL_FEEDBACK");
    EXPECT_EQ(Commons::lastLoadLanguage, "Chinese");
    ConfigLanguageSetting::instance()->setCurLanguage(0);
    const std::string englishFeedback = CommonTemplate::setting("EMAIL_FEEDBACK");
    EXPECT_EQ(Commons::lastLoadLanguage, "English");
    EXPECT_NE(chineseFeedback, englishFeedback);
    // Dutch has no name of its own: the non-Chinese set.
    ConfigLanguageSetting::instance()->setCurLanguage(6);
    EXPECT_EQ(CommonTemplate::setting("EMAIL_FEEDBACK"), englishFeedback);
    // The recorded name is that of the language setting, "Default", although the text is equal to
    // the one loaded under "English".
    EXPECT_EQ(Commons::lastLoadLanguage, "Default");

    for (int language : {0, 1}) {
        ConfigLanguageSetting::instance()->setCurLanguage(language);
        SCOPED_TRACE(language);
        for (const char* target : {"iOS", "Amazon", "Google"}) {
            for (const char* name :
                 {"THIS_APP_ID", "THIS_APP_STORE_URL", "THIS_APP_STORE_URL_LONG", "EMAIL_FEEDBACK", "EMAIL_SHARE"}) {
                // Rows are keyed by target and name, as in "iOS:EMAIL_SHARE", while setting()
                // takes the bare name. Three targets with five names need 15 filled rows in each
                // of the two languages.
                const CommonTemplate* row = Commons::Tem(std::string(target) + ":" + name);
                ASSERT_NE(row, nullptr) << target << ":" << name;
                EXPECT_FALSE(row->value.empty());
            }
        }
        const std::string feedback = CommonTemplate::setting("EMAIL_FEEDBACK");
        EXPECT_EQ(feedback.substr(feedback.size() - 2), " V");
        EXPECT_NE(feedback.find('|'), std::string::npos);
        const std::string share = CommonTemplate::setting("EMAIL_SHARE");
        // With '|' at both ends, splitting the text there gives an empty first and last part.
        EXPECT_EQ(share.front(), '|');
        EXPECT_EQ(share.back(), '|');
        // Equal positions mean at most one "%s", since both searches also return npos when there
        // is none. The next line rules that out, which leaves exactly one.
        EXPECT_EQ(share.find("%s"), share.rfind("%s"));
        EXPECT_NE(share.find("%s"), std::string::npos);
        EXPECT_NE(Commons::Tem("iOS:EMAIL_SHARE")->value.find("<html>"), std::string::npos);
    }
    // An unknown setting gives an empty string, where Tem gives a null row for an unknown key.
    EXPECT_EQ(CommonTemplate::setting("NO_SUCH_SETTING"), "");
}

TEST_F(ConfigTablesTest, LanguageNames) {
    // Number 6 lies between named languages and still gives "Default", the same answer as 13 and
    // -1 just outside the range.
    const std::pair<int, const char*> cases[] = {
        {0, "English"},  {1, "Chinese"},  {2, "French"},     {3, "Italian"},     {4, "German"},
        {5, "Spanish"},  {6, "Default"},  {7, "Russian"},    {8, "Korean"},      {9, "Japanese"},
        {10, "Hungarian"}, {11, "Portuguese"}, {12, "Arabic"}, {13, "Default"}, {-1, "Default"},
    };
    for (const auto& [number, name] : cases) EXPECT_EQ(ConfigLanguageSetting::calcLanguageName(number), name) << number;
}

TEST_F(ConfigTablesTest, TheStoredLanguageIsReadAndWrittenAtOnce) {
    // Written to the store before this test first asks for the settings object, so the 4 below
    // comes from the store and not from a setter.
    engine::UserDefault::getInstance()->setIntegerForKey("LanguageType", 4);
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), 4);
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguageName(), "German");
    ConfigLanguageSetting::instance()->setCurLanguage(1);
    // Flushed: a store read afresh from its file has it.
    engine::UserDefault::destroyInstance();
    // The fallback -1 differs from both 4 and 1, so a missing key cannot pass for a stored value.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("LanguageType", -1), 1);
    // Drops the settings object, so that the next instance() has to take the language from the
    // store instead of from memory.
    ConfigLanguageSetting::release();
    EXPECT_EQ(ConfigLanguageSetting::instance()->getCurLanguage(), 1);
}

}  // namespace
