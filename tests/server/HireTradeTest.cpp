// The mercenary hire (item 94): charged at its pay-configuration price and
// held to the band limit of the account's saved game and the hires since.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/RapidJson.h"
#include "server/ItemCatalog.h"
#include "server/SavedMercenaries.h"
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

constexpr int kHire = 94;

// A text as a JSON string.
std::string quoted(const std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return buffer.GetString();
}

// The save value "heroData" whose task text holds these records.
std::string heroDataWith(const std::string& taskRecords) {
    return R"({"heroesKey":[],"taskKey":)" + quoted(R"({"taskKey":[)" + taskRecords + "]}") + "}";
}

std::string records(int mercenaries) {
    std::string made;
    for (int i = 0; i < mercenaries; ++i) made += std::string(i ? "," : "") + R"({"nameId":"1","effectId":"2"})";
    return made;
}

TEST(SavedMercenariesTest, CountsTheRecordsWithANameInTheSavedTaskText) {
    auto fields = [](const std::string& heroData) { return R"({"heroData":)" + quoted(heroData) + "}"; };
    const std::pair<std::string, int> cases[] = {
        {fields(heroDataWith(records(2) + R"(,{"msgData":"1,2"},{"deleteNum":4})")), 2},
        {fields(heroDataWith("")), 0},
        {fields(R"({"heroesKey":[]})"), 0},
        {fields("not json"), 0},
        {fields(R"({"taskKey":"[1,2]"})"), 0},
        {fields(R"({"taskKey":{"taskKey":[]}})"), 0},
        {R"({"heroData":{"taskKey":"{}"}})", 0},
        {"", 0},
        {"[]", 0},
    };
    for (const auto& [text, count] : cases) EXPECT_EQ(SavedMercenaries::count(text), count) << text;
}

class HireTradeTest : public ServerFixture {
protected:
    // A save of the account whose task text holds that many mercenaries.
    void saveBand(const Account& account, int mercenaries) {
        const auto data = getJson("getData.php", {{"token", account.token}});
        Account loaded = account;
        loaded.loginVersion = member(data, "loginVersion");
        auto values = saveValues(0);
        values["heroData"] = heroDataWith(records(mercenaries));
        ASSERT_EQ(member(postJson("saveData.php", saveFields(loaded, values, "5")), "errorcode"), "0");
    }
    int number_ = 0;
    rapidjson::Document hire(const Account& account) { return trade(account, "h" + std::to_string(++number_), kHire); }
};

TEST_F(HireTradeTest, AHireCostsItsPayConfigurationPrice) {
    const Account account = newAccount("hana");
    grant(account, 450);
    const auto first = hire(account);
    EXPECT_EQ(member(first, "errorcode"), "0");
    EXPECT_EQ(member(first, "diamond"), "150");
    EXPECT_TRUE(tradeReplyVerifies(first));
    const auto poor = hire(account);
    EXPECT_EQ(member(poor, "errorcode"), "1");
    EXPECT_EQ(member(poor, "errorstr"), "3");
    EXPECT_EQ(member(poor, "diamond"), "150");
}

TEST_F(HireTradeTest, NoHireBeyondTheBandLimitCountingHiresSinceTheLastSave) {
    // Without a save every confirmed hire counts.
    const Account fresh = newAccount("ivo");
    grant(fresh, 300 * (ItemCatalog::kMercenaryLimit + 1));
    for (int i = 0; i < ItemCatalog::kMercenaryLimit; ++i) EXPECT_EQ(member(hire(fresh), "errorcode"), "0") << i;
    const auto sixth = hire(fresh);
    EXPECT_EQ(member(sixth, "errorcode"), "1");
    EXPECT_EQ(member(sixth, "errorstr"), "1");
    EXPECT_EQ(member(sixth, "diamond"), "300");

    // A saved band of four has room for one; a saved full band for none.
    const Account saved = newAccount("jade");
    grant(saved, 1000);
    saveBand(saved, ItemCatalog::kMercenaryLimit - 1);
    EXPECT_EQ(member(hire(saved), "errorcode"), "0");
    saveBand(saved, ItemCatalog::kMercenaryLimit);
    const auto full = hire(saved);
    EXPECT_EQ(member(full, "errorcode"), "1");
    EXPECT_EQ(member(full, "diamond"), "700");
    // A dismissal saved frees a place again.
    saveBand(saved, ItemCatalog::kMercenaryLimit - 1);
    EXPECT_EQ(member(hire(saved), "errorcode"), "0");
}

}  // namespace
}  // namespace servertest
