/*
 * Builds the JSON text of one trade answer around a token computed with the configured salt.
 */
#pragma once

// Trade answers as the game server writes and signs them, for feeding the
// real reply handler.
#include <string>

#include "model/base/ConfigData.h"
#include "model/base/RequestSignature.h"

namespace tradereplies {

inline std::string signedTradeReply(const std::string& tradeNo, int itemId, int diamond, int userId,
                                    int errorcode = 0, const std::string& errorstr = "Success",
                                    bool goodSignature = true) {
    // The token joins number, user, balance, a literal "0" and item in this order, so errorcode
    // and errorstr are not covered by it. With goodSignature false the salt gets an extra "x" and
    // the token no longer matches.
    const std::string token =
        RequestSignature::of(tradeNo + std::to_string(userId) + std::to_string(diamond) + "0" + std::to_string(itemId),
                             ConfigData::getInstance()->getSignSalt() + (goodSignature ? "" : "x"));
    return R"({"errorcode":")" + std::to_string(errorcode) + R"(","errorstr":")" + errorstr + R"(","tradeno":")" +
           tradeNo + R"(","userid":)" + std::to_string(userId) + R"(,"itemid":)" + std::to_string(itemId) +
           R"(,"diamond":)" + std::to_string(diamond) + R"(,"token":")" + token + R"("})";
}

}  // namespace tradereplies
