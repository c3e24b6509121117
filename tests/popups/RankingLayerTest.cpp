// The ranking with the real model, the real reply handler of "getRank.php"
// and the real art: the road from the scene's button, the rows of both tabs,
// the pinned own row, flags, the settlement countdown on an injected clock
// and the fallbacks for bad replies.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "battle/GameStyle.h"
#include "battle/SceneButtons.h"
#include "battle/TradingFixture.h"
#include "model/base/CurrentLanguage.h"
#include "platform/base/TextFormat.h"
#include "platform/menu/MenuItemImage.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Label.h"
#include "platform/scene/Sprite.h"
#include "platform/system/WallClock.h"
#include "platform/widgets/TableViewCell.h"
#include "popups/RankingLayer.h"
#include "popups/RankingRow.h"
#include "support/PopupProbe.h"

namespace {

using namespace tradingfixture;

// Builds ranking replies as JSON text, passes them to the real reply handler and reads the rows
// back as labels and flag pictures. openWith is the common path: the scene's button asks the
// server, a prepared body answers, and the popup that opens is returned. The "result" rows feed
// the first tab and the "resultme" rows the second, while the owner row also fills the pinned row.
// The player's name and country come from the engine and replace those in the reply. The country
// list and the wall clock belong to the whole process and are put back after each test.
std::string row(const std::string& type, int rank, const std::string& nickname, const std::string& country, int zone) {
    return R"({"type":")" + type + R"(","rank":")" + std::to_string(rank) + R"(","nickname":")" + nickname +
           R"(","country":")" + country + R"(","highestzone":")" + std::to_string(zone) + R"("})";
}

// The local time of the coming midnight, as the test's own clock reads it.
double nextLocalMidnight(std::time_t from) {
    std::tm local{};
    localtime_r(&from, &local);
    // Hour 24 lies outside the normal range on purpose: mktime carries it over into hour 0 of the
    // next day, across the end of a month or year too. From 23:10 on 31 December it makes 00:00 on
    // 1 January.
    local.tm_hour = 24;
    local.tm_min = local.tm_sec = 0;
    // Leaves it to mktime to find out whether daylight saving time holds at that midnight, which
    // may differ from the starting time.
    local.tm_isdst = -1;
    return static_cast<double>(std::mktime(&local));
}

class RankingLayerTest : public TradingFixture {
protected:
    void SetUp() override {
        TradingFixture::SetUp();
        // The present list is kept before the country type is set, because that call can replace
        // it for the whole process.
        saved_ = CurrentLanguage::getInstance()->countryList;
        CurrentLanguage::getInstance()->setCountryType(0);
        startTrading(0);
        play_->engine->nickName = "Me";
        play_->engine->countryName = "JPN";
        play_->engine->nickNameKnown = true;
        // High enough for the lists to be open; below zone 50 they stay locked.
        play_->engine->highestZone = 120;
    }
    // The clock source goes first. A test's source can refer to a local variable, which no longer
    // exists once the tear-down runs, so nothing may read the clock through it any more.
    void TearDown() override {
        vg::WallClock::setSource(nullptr);
        TradingFixture::TearDown();
        CurrentLanguage::getInstance()->countryList = saved_;
    }
    RankingLayer* shown() const { return dynamic_cast<RankingLayer*>(popupOf(play_, "rankingLayer")); }
    bool rankingAsked() const {
        for (const std::string& request : server_->requests)
            if (request == "saveRankDataToServer") return true;
        return false;
    }
    void answer(const vg::HttpResponse& response) { link_->onHttpSaveRankDataConnectComplete(response); }
    // The scene's button, then the server's 200 answer with that body.
    RankingLayer* openWith(const std::string& body) {
        // Runs the button's own action, so the request starts where a player would start it. The
        // body is then answered by hand.
        play_->sceneButtons->button(SceneButtons::Ranking)->activate();
        EXPECT_TRUE(rankingAsked());
        answer(vg::HttpResponse{true, 200, body});
        return shown();
    }
    // Joins ready-made row objects into a whole body. The extra part is inserted as it stands
    // between the error code and the lists, so it must hold valid JSON members with no comma at
    // either end. By default it names the group "Gold".
    static std::string reply(const std::vector<std::string>& result, const std::vector<std::string>& around,
                             const std::string& extra = R"("errorstr":"Success","group":"Gold")") {
        std::string body = R"({"errorcode":"0",)" + extra + R"(,"result":[)";
        for (std::size_t i = 0; i < result.size(); ++i) body += (i ? "," : "") + result[i];
        body += R"(],"resultme":[)";
        for (std::size_t i = 0; i < around.size(); ++i) body += (i ? "," : "") + around[i];
        return body + "]}";
    }
    // Takes the key of the text and not the text itself, and searches the whole queue.
    bool alerted(const std::string& key) const {
        const std::string wanted = CurrentLanguage::getInstance()->getStringForKey(key);
        for (const std::string& queued : play_->alertQueue)
            if (queued == wanted) return true;
        return false;
    }
    // The labels of a built row, left to right.
    static std::vector<vg::Label*> labelsOf(const vg::Node* node) {
        std::vector<vg::Label*> found;
        for (const auto& child : node->getChildren())
            if (auto* label = dynamic_cast<vg::Label*>(child.get())) found.push_back(label);
        return found;
    }
    // For a built row this gives rank, country, nickname and zone, in that order. A row without
    // labels gives an empty list.
    static std::vector<std::string> textsOf(const vg::Node* node) {
        std::vector<std::string> found;
        for (vg::Label* label : labelsOf(node)) found.push_back(label->getString());
        return found;
    }
    // Knows the flag by its file type: the first sprite child whose texture key ends in ".jpg"
    // counts and other sprites are passed over. Returns the bare file name, so a key
    // "some/path/USA.jpg" gives "USA.jpg", or an empty string when there is no flag.
    static std::string flagOf(const vg::Node* node) {
        for (const auto& child : node->getChildren()) {
            auto* sprite = dynamic_cast<vg::Sprite*>(child.get());
            if (sprite && sprite->getTexture()) {
                const std::string key = sprite->getTexture()->getKey();
                // The length is tested first, because size() - 4 would wrap around for a shorter
                // key and compare would throw. A key without a slash works too: npos + 1 is 0, so
                // the whole key is returned.
                if (key.size() > 4 && key.compare(key.size() - 4, 4, ".jpg") == 0)
                    return key.substr(key.find_last_of('/') + 1);
            }
        }
        return "";
    }
    // Asks the popup for the cell directly, so a row can be read even when it is scrolled out of
    // view. Needs an open popup; the callers keep the cell in a RefPtr while they read it.
    vg::TableViewCell* cell(std::size_t index) const { return shown()->tableCellAtIndex(shown()->getList(), index); }
    static std::string text(const char* key) { return CurrentLanguage::getInstance()->getStringForKey(key); }

    // Keeps the earlier list alive while CurrentLanguage holds another one.
    vg::RefPtr<vg::Array> saved_;
};

TEST_F(RankingLayerTest, ThePopupShowsTheRowsOfTheReplyAndPinsTheOwnRow) {
    // Four rows, so that three are listed: a normal one, the player's own, and one with empty
    // fields.
    const std::vector<std::string> result = {row("other", 1, "Ace", "USA", 300),
                                             row("owner", 2, "ServerName", "FRA", 120), row("other", 3, "", "", 100),
                                             row("other", 4, "Last", "KOR", 90)};
    RankingLayer* popup = openWith(reply(result, {row("other", 1, "Ace", "USA", 300), row("owner", 2, "x", "y", 120)}));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(services_->busy);
    // The last row of "result" is not listed.
    EXPECT_EQ(popup->numberOfCellsInTableView(popup->getList()), 3u);
    EXPECT_EQ(popup->getList()->getNumberOfCells(), 3u);

    vg::RefPtr<vg::TableViewCell> first(cell(0));
    EXPECT_EQ(textsOf(first.get()), (std::vector<std::string>{"1", "USA", "Ace", "300"}));
    EXPECT_EQ(flagOf(first.get()), "USA.jpg");
    EXPECT_EQ(labelsOf(first.get())[0]->getTextColor(), gamestyle::bodyText());
    // The owner row is yellow and shows the player's own country and nickname.
    vg::RefPtr<vg::TableViewCell> owner(cell(1));
    EXPECT_EQ(textsOf(owner.get()), (std::vector<std::string>{"2", "JPN", "Me", "120"}));
    EXPECT_EQ(flagOf(owner.get()), "JPN.jpg");
    EXPECT_EQ(labelsOf(owner.get())[0]->getTextColor(), vg::Color4B(255, 255, 0, 255));
    // Empty fields show their placeholders.
    vg::RefPtr<vg::TableViewCell> empty(cell(2));
    EXPECT_EQ(textsOf(empty.get()), (std::vector<std::string>{"3", "U.N.", text("rankingLayer_cpp_5"), "100"}));
    // Both dots are right: the code itself ends in one and the file extension brings the other.
    EXPECT_EQ(flagOf(empty.get()), "U.N..jpg");

    // The pinned row: its rank (zone above 50), the player's country and nickname.
    EXPECT_TRUE(popup->getOwnRow()->isVisible());
    EXPECT_EQ(textsOf(popup->getOwnRow()), (std::vector<std::string>{"2", "JPN", "Me", "120"}));
    ASSERT_NE(popup->getGroupLabel(), nullptr);
    // The group name stands upright, with a line feed between its letters.
    EXPECT_EQ(popup->getGroupLabel()->getString(), "G\no\nl\nd");

    // The second tab lists every "resultme" row and hides the pinned row.
    const std::size_t sounds = services_->effects.size();
    driver_.tap(popup->buttonPoint(RankingLayer::kAroundTab));
    EXPECT_EQ(services_->effects.size(), sounds) << "a tab press plays no sound";
    EXPECT_EQ(popup->getCurrentTab(), RankingLayer::kAroundTab);
    // Nothing is left out here: two rows in the reply give two cells, while the first tab shows
    // one row less than it received.
    EXPECT_EQ(popup->getList()->getNumberOfCells(), 2u);
    EXPECT_FALSE(popup->getOwnRow()->isVisible());
    vg::RefPtr<vg::TableViewCell> around(cell(1));
    EXPECT_EQ(textsOf(around.get()), (std::vector<std::string>{"2", "JPN", "Me", "120"}));
}

TEST_F(RankingLayerTest, ThePinnedRowFollowsTheZoneAndTheNoRankAnswer) {
    struct Case {
        std::string body;
        std::vector<std::string> pinned;
    };
    const Case cases[] = {
        // Zone 50 is not ranked yet; 51 is.
        {reply({row("owner", 7, "a", "b", 50), row("other", 8, "c", "d", 1)}, {}), {"10k+", "JPN", "Me", "50"}},
        {reply({row("owner", 7, "a", "b", 51), row("other", 8, "c", "d", 1)}, {}), {"7", "JPN", "Me", "51"}},
        // No owner row, or one without its rank: the no-rank row, no group.
        {reply({row("other", 1, "c", "d", 99)}, {}), {"10k+", "JPN", "Me", "120"}},
        {reply({R"({"type":"owner","highestzone":"90"})", row("other", 1, "c", "d", 99)}, {}),
         {"10k+", "JPN", "Me", "90"}},
        // "NoRank" with two rows: the red row of the player's own values.
        {reply({row("other", 1, "c", "d", 99), row("other", 2, "e", "f", 98)}, {}, R"("errorstr":"NoRank")"),
         {"10k+", "JPN", "Me", "120"}},
    };
    for (const Case& c : cases) {
        RankingLayer* popup = openWith(c.body);
        ASSERT_NE(popup, nullptr) << c.body;
        EXPECT_EQ(textsOf(popup->getOwnRow()), c.pinned) << c.body;
        // Rank, nickname and zone must be red in each case, with a real rank as well as with
        // "10k+". The country label is left out of this check.
        for (vg::Label* label : labelsOf(popup->getOwnRow())) {
            if (label->getString() != "JPN") {
                EXPECT_EQ(label->getTextColor(), gamestyle::red()) << c.body;
            }
        }
        // Without an owner row no group is shown, even when the body names one, as the default
        // extra part does.
        if (c.body.find("owner") == std::string::npos) {
            EXPECT_EQ(popup->getGroupLabel(), nullptr);
        }
        popup->close();
    }
    // The no-rank flag stays for the rest of the run.
    RankingLayer* later = openWith(reply({row("owner", 7, "a", "b", 80), row("other", 8, "c", "d", 1)}, {}));
    ASSERT_NE(later, nullptr);
    // Rank 7 at zone 80 would be shown on its own merits; an earlier answer without a rank turns
    // it into "10k+". The case that expects rank 7 therefore has to stand before the no-rank cases
    // in the table.
    EXPECT_EQ(textsOf(later->getOwnRow()).front(), "10k+");
}

TEST_F(RankingLayerTest, OnlyCountryListCodesBecomeFlagsAndServerTextStaysOneLineOfText) {
    struct Case {
        std::string country, shown, flag;
    };
    // A code must match an entry of the country list exactly, capitals included. It becomes part
    // of a picture's file name, so anything else falls back to "U.N." for both the text and the
    // flag.
    const Case cases[] = {
        {"KOR", "KOR", "KOR.jpg"},
        {"U.N.", "U.N.", "U.N..jpg"},
        {"???", "U.N.", "U.N..jpg"},
        {"HERO", "U.N.", "U.N..jpg"},
        {"U N", "U.N.", "U.N..jpg"},
        {"XYZ", "U.N.", "U.N..jpg"},
        {"../../etc/passwd", "U.N.", "U.N..jpg"},
        {"kor", "U.N.", "U.N..jpg"},
        {"%s%n", "U.N.", "U.N..jpg"},
    };
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < std::size(cases); ++i) rows.push_back(row("other", 1, "n", cases[i].country, 60));
    // A filler for the last place, which the first tab does not list. Without it the final case
    // would have no cell to read.
    rows.push_back(row("other", 99, "last", "USA", 1));
    RankingLayer* popup = openWith(reply(rows, {}));
    ASSERT_NE(popup, nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        vg::RefPtr<vg::TableViewCell> built(cell(i));
        EXPECT_EQ(textsOf(built.get())[1], cases[i].shown) << cases[i].country;
        EXPECT_EQ(flagOf(built.get()), cases[i].flag) << cases[i].country;
    }
    popup->close();

    // A nickname is shown as it is: no format, no control characters, one line (a
    // line break becomes a space), cut.
    const std::string huge(100000, 'W');
    // The raw strings leave the escapes to the JSON parser. From the first nickname the control
    // character is dropped, the line feed becomes a space and the percent signs stay, which gives
    // "a%sb c%n". Its rank and zone are plain numbers, not strings as in row(), and are read all
    // the same.
    popup =
        openWith(reply({R"({"type":"other","rank":1,"nickname":"a%s\u0007b\nc%n","country":"USA","highestzone":77})",
                        R"({"type":"other","rank":"2","nickname":")" + huge + R"(","highestzone":"8"})",
                        row("other", 3, "z", "USA", 1)},
                       {}));
    ASSERT_NE(popup, nullptr);
    vg::RefPtr<vg::TableViewCell> odd(cell(0));
    EXPECT_EQ(textsOf(odd.get()), (std::vector<std::string>{"1", "USA", "a%sb c%n", "77"}));
    vg::RefPtr<vg::TableViewCell> big(cell(1));
    // Only an upper bound is checked, since the exact length after fitting depends on the width of
    // the letters.
    EXPECT_LE(textsOf(big.get())[2].size(), 32u) << "cut, then fitted to its column";
}

TEST_F(RankingLayerTest, BadOrMissingRepliesGiveTheAlertOrEmptyLists) {
    struct Case {
        vg::HttpResponse reply;
        bool opens;
    };
    // The refused answers come first: a default response, a 500 whose body would be good, an error
    // code, and 200 answers whose body is not a JSON object.
    const Case cases[] = {
        {{}, false},
        {{true, 500, reply({row("other", 1, "a", "USA", 60)}, {})}, false},
        {{true, 200, R"({"errorcode":"1","errorstr":"Error"})"}, false},
        {{true, 200, "not json"}, false},
        {{true, 200, "[1,2,3]"}, false},
        {{true, 200, ""}, false},
        // Accepted replies whose lists are missing or of the wrong kind: no rows.
        {{true, 200, R"({"errorcode":0})"}, true},
        {{true, 200, R"({"errorcode":"0","result":"rows","resultme":{"a":1},"group":7})"}, true},
        {{true, 200, R"({"errorcode":"0","result":[1,"x",null,[]],"resultme":[true]})"}, true},
    };
    for (const Case& c : cases) {
        // Alerts and requests are emptied for each case, or the traces of an earlier one would
        // satisfy the checks below.
        play_->alertQueue.clear();
        server_->requests.clear();
        play_->sceneButtons->button(SceneButtons::Ranking)->activate();
        ASSERT_TRUE(rankingAsked());
        EXPECT_TRUE(services_->busy);
        answer(c.reply);
        EXPECT_FALSE(services_->busy) << c.reply.body;
        RankingLayer* popup = shown();
        EXPECT_EQ(popup != nullptr, c.opens) << c.reply.body;
        // Popup and alert exclude each other: a reply gives one of them, never both and never
        // neither.
        EXPECT_EQ(alerted("Engine_cpp_51"), !c.opens) << c.reply.body;
        if (!popup) continue;
        for (int tab : {RankingLayer::kResultTab, RankingLayer::kAroundTab}) {
            EXPECT_TRUE(popup->changeTab(tab));
            for (std::size_t i = 0; i < popup->getList()->getNumberOfCells(); ++i) {
                vg::RefPtr<vg::TableViewCell> built(cell(i));
                // An entry that is not an object, such as 1 or null, may give a blank cell, but a
                // row must not be left half built. When a list has no cells, the loop simply has
                // nothing to check.
                EXPECT_TRUE(textsOf(built.get()).empty() || textsOf(built.get()).size() == 4u) << c.reply.body;
            }
        }
        popup->close();
    }
}

TEST_F(RankingLayerTest, BelowZoneFiftyTheListStaysEmptyAndTheTabsRefuse) {
    // The two sides of the limit: at 49 the lists are locked, at 50 they are open. The pinned row
    // has a limit of its own and shows a rank only from 51.
    for (int zone : {49, 50}) {
        play_->engine->highestZone = zone;
        play_->alertQueue.clear();
        RankingLayer* popup = openWith(reply({row("other", 1, "a", "USA", 60), row("other", 2, "b", "USA", 60)},
                                             {row("other", 1, "a", "USA", 60)}));
        ASSERT_NE(popup, nullptr);
        const bool locked = zone < RankingLayer::kListedFromZone;
        EXPECT_EQ(popup->getLockedNote() != nullptr, locked);
        vg::RefPtr<vg::TableViewCell> built(cell(0));
        // A locked list still hands out a cell, but without labels, so the table never receives a
        // null.
        EXPECT_EQ(textsOf(built.get()).empty(), locked) << zone;
        driver_.tap(popup->buttonPoint(RankingLayer::kAroundTab));
        // A refused tab press leaves the first tab selected and explains itself with an alert.
        EXPECT_EQ(popup->getCurrentTab(), locked ? RankingLayer::kResultTab : RankingLayer::kAroundTab) << zone;
        EXPECT_EQ(alerted("rankingLayer_cpp_8"), locked) << zone;
        driver_.tap(popup->buttonPoint(RankingLayer::kCloseTag));
        EXPECT_EQ(shown(), nullptr);
    }
}

TEST_F(RankingLayerTest, WithoutANicknameTheButtonOpensTheNicknamePopupInstead) {
    // The missing nickname is noticed before anything is sent, so no request goes out and no
    // answer is awaited.
    play_->engine->nickNameKnown = false;
    play_->sceneButtons->button(SceneButtons::Ranking)->activate();
    EXPECT_FALSE(rankingAsked());
    EXPECT_NE(popupOf(play_, "nicknameLayer"), nullptr);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(RankingLayerTest, TheCountdownRunsToLocalMidnightOnTheScenesTick) {
    const double midnight = nextLocalMidnight(std::time(nullptr));
    // 3661 seconds before midnight are one hour, one minute and one second, so each field of the
    // first label shows 1 and a mixed-up field order in the later labels stands out.
    double now = midnight - 3661;
    // The variable is captured by reference, so a later assignment to it moves the popup's clock.
    vg::WallClock::setSource([&now] { return now; });
    EXPECT_EQ(RankingLayer::secondsToMidnight(midnight - 1), 1);
    EXPECT_GE(RankingLayer::secondsToMidnight(midnight), 23 * 3600) << "at midnight the next one is a day away";

    RankingLayer* popup = openWith(reply({}, {}));
    ASSERT_NE(popup, nullptr);
    // A reference of the test's own keeps the popup alive while its countdown is stepped by hand.
    vg::RefPtr<RankingLayer> held(popup);
    const auto shows = [&](int h, int m, int s) {
        return popup->getCountdown()->getString() == vg::formatText(text("rankingLayer_cpp_10"), h, m, s);
    };
    EXPECT_TRUE(shows(1, 1, 1));
    // The clock stands still here, yet the label falls by a second: the popup counts down its own
    // number on each tick and does not read the time again.
    play_->UpdateOneSecondStatusTimer(1.0f);
    EXPECT_TRUE(shows(1, 1, 0));

    // At one second left: 0:00:00, then measured again (the label stays), then the new time less a second.
    while (popup->getSettlementSeconds() > 1) popup->updateSettlement(true);
    popup->updateSettlement(true);
    EXPECT_TRUE(shows(0, 0, 0));
    // The clock moves to midnight only now. Left where it was, the new measurement would find 3661
    // seconds again and not a whole day.
    now = midnight;
    play_->UpdateOneSecondStatusTimer(1.0f);
    EXPECT_TRUE(shows(0, 0, 0)) << "the step that measures again keeps the label";
    const int day = popup->getSettlementSeconds();
    EXPECT_GE(day, 23 * 3600);
    // A day with a change of daylight saving time lasts 23 or 25 hours, so a range is checked and
    // not 86400 seconds.
    EXPECT_LE(day, 25 * 3600);
    play_->UpdateOneSecondStatusTimer(1.0f);
    // With a day of 86400 seconds the label shows 86399 of them, which is 23:59:59.
    EXPECT_TRUE(shows((day - 1) / 3600, ((day - 1) % 3600) / 60, (day - 1) % 60));
}

TEST(RankingRowTest, TheResultListLeavesOutItsLastRowNeverBelowZero) {
    // Held, not left to an autorelease pool this test never drains.
    auto rows = vg::makeRef<vg::Array>();
    // A missing list counts as an empty one.
    EXPECT_EQ(RankingRow::listedCount(nullptr, true), 0u);
    // Taking one from an unsigned 0 would wrap around to a huge number of cells, so the count has
    // to stop at 0.
    EXPECT_EQ(RankingRow::listedCount(rows.get(), true), 0u);
    rows->addObject(vg::makeRef<vg::Dictionary>().get());
    // A single row is also the last one, so the first tab lists nothing, while the second tab,
    // asked with false, lists it.
    EXPECT_EQ(RankingRow::listedCount(rows.get(), true), 0u);
    EXPECT_EQ(RankingRow::listedCount(rows.get(), false), 1u);
    rows->addObject(vg::makeRef<vg::Dictionary>().get());
    EXPECT_EQ(RankingRow::listedCount(rows.get(), true), 1u);
}

}  // namespace
