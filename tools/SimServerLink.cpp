/*
 * Sits between the model and a ServerConnect and forwards calls in both directions, keeping notes
 * for the run's report. Requests go to the connection, and its answers come back through the
 * second interface and on to the model if it is still attached. Saves, the load and trades are
 * noted before the call is forwarded, so the notes are already up to date if the other side reacts
 * within that call. A trade's outcome is pieced together from several answer calls, with
 * tradeAnswerSeen linking a settling call to the CompleteTrade after it.
 */
#include "tools/SimServerLink.h"

#include "model/Engine.h"
#include "services/net/ServerConnect.h"

// The connection is handed this object's answer side, one of its two bases. The counters and trade
// fields are declared after connect and so are not yet initialised here: no answer may arrive
// before the constructor has finished.
SimServerLink::SimServerLink(Engine* engine)
    : model(engine), connect(std::make_unique<ServerConnect>(static_cast<IServerConnectEngine*>(this))) {}

SimServerLink::~SimServerLink() {
    // Detaching comes before the members are destroyed, while the link can still be called. After
    // an earlier detachOwner() this is the second detach of the same connection, so ServerConnect
    // has to accept a repeated one.
    if (connect) connect->detachOwner();
}

const char* SimServerLink::describe(TradeAnswer answer) {
    switch (answer) {
        case TradeAnswer::None: return "no answer yet";
        case TradeAnswer::Confirmed: return "confirmed";
        case TradeAnswer::Refused: return "refused";
        case TradeAnswer::NotYet: return "not settled yet";
        case TradeAnswer::Unverified: return "dropped (the answer's signature did not check out)";
        case TradeAnswer::HttpError: return "failed (HTTP error)";
        case TradeAnswer::NoAnswer: return "unanswered";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new enumerator lacks its text.
    return "unknown";
}

// ---- Requests ------------------------------------------------------------

void SimServerLink::getDataFromServer() { connect->getDataFromServer(); }
void SimServerLink::getRewardFromServer() { connect->getRewardFromServer(); }
void SimServerLink::getPayInfo() { connect->getPayInfo(); }

void SimServerLink::saveDataToServer(const SaveValues& values, const std::string& equip, bool shop) {
    ++savesSent_;
    connect->saveDataToServer(values, equip, shop);
}

void SimServerLink::saveBuyDiamondToServer(const std::string& sign, const std::string& tradeno,
                                           const std::string& userid, const std::string& diamond,
                                           const std::string& itemid, const std::string& totalfee) {
    ++tradesSent_;
    // The old outcome is cleared before the request leaves; clearing it afterwards could wipe an
    // answer given during the call. tradeErrorCode_ is kept, so it belongs to the latest trade
    // only while the answer is Refused.
    tradeAnswer_ = TradeAnswer::None;
    tradeAnswerSeen = false;
    connect->saveBuyDiamondToServer(sign, tradeno, userid, diamond, itemid, totalfee);
}

void SimServerLink::savePurchaseToServer(const std::string& itemId, const std::string& num, const std::string& check,
                                         const std::string& getNum) {
    connect->savePurchaseToServer(itemId, num, check, getNum);
}

void SimServerLink::saveNickDataToServer(const std::string& country, const std::string& nickname) {
    connect->saveNickDataToServer(country, nickname);
}

void SimServerLink::saveRankDataToServer(int highestzone, bool isshowme) {
    connect->saveRankDataToServer(highestzone, isshowme);
}

void SimServerLink::requestMessageFromServer(int mid, int mtype) { connect->requestMessageFromServer(mid, mtype); }

void SimServerLink::saveMessageToServer(const std::string& memo, int mcolor, int mtype) {
    connect->saveMessageToServer(memo, mcolor, mtype);
}

void SimServerLink::saveBarrageToServer(const std::string& memo, int mcolor, int mzone) {
    connect->saveBarrageToServer(memo, mcolor, mzone);
}

void SimServerLink::requestBarrageFromServer(int mzone) { connect->requestBarrageFromServer(mzone); }

// The counts stay readable after the model has gone; its answers go nowhere.
void SimServerLink::detachOwner() {
    model = nullptr;
    connect->detachOwner();
}

// ---- Answers -------------------------------------------------------------

int SimServerLink::getUserId() const { return model ? model->getUserId() : 0; }

void SimServerLink::getCheckData(const std::string& body, const std::string& status, int code,
                                 const std::string& check) {
    // Status and body are stored even when the model has gone, so the report can still show what
    // the download brought.
    loadAnswered_ = true;
    loadStatus_ = status;
    loadBody_ = body;
    if (model) model->getCheckData(body, status, code, check);
}

void SimServerLink::getSavedStateFromServer(int state) {
    ++savesAnswered_;
    // Only state 0 counts as acknowledged. Answers of 0, 2 and 0 give three answered, two
    // acknowledged and a last state of 0.
    if (state == 0) ++savesAcknowledged_;
    lastSaveState_ = state;
    if (model) model->getSavedStateFromServer(state);
}

// Called by the connection, unlike the overload with three parameters, and so not counted in
// savesSent_. A save is counted once the model sends it through that other overload.
void SimServerLink::saveDataToServer(bool shop) {
    if (model) model->saveDataToServer(shop);
}

void SimServerLink::getRewardFromServer(const std::string& body, const std::string& check) {
    if (model) model->getRewardFromServer(body, check);
}

void SimServerLink::setPayInfo(const std::string& body) {
    if (model) model->setPayInfo(body);
}

// Sent only for a trade request that got no response at all.
void SimServerLink::RemoveProgressLayer() {
    tradeAnswer_ = TradeAnswer::NoAnswer;
    if (model) model->RemoveProgressLayer();
}

void SimServerLink::GameCheckTradeOrder(const std::string& tradeNo) {
    // Leaves tradeAnswerSeen alone, as nothing is settled yet; NotYet stands until a later trade
    // call replaces it.
    tradeAnswer_ = TradeAnswer::NotYet;
    if (model) model->GameCheckTradeOrder(tradeNo);
}

void SimServerLink::failedBuyGoods() {
    tradeAnswer_ = TradeAnswer::HttpError;
    if (model) model->failedBuyGoods();
}

void SimServerLink::ShowBuyDiamondError(int itemId, int code) {
    tradeAnswer_ = TradeAnswer::Refused;
    tradeErrorCode_ = code;
    // Marks the trade as answered so that the CompleteTrade that follows keeps Refused.
    tradeAnswerSeen = true;
    if (model) model->ShowBuyDiamondError(itemId, code);
}

// Every parsed answer but "not yet" ends here; alone it means the answer
// did not verify.
void SimServerLink::CompleteTrade(const std::string& tradeNo) {
    // After updateUIByItemid the flag is set and Confirmed stays; with no settling call before it,
    // the outcome becomes Unverified. The order matters: a settling call arriving after this one
    // would leave its flag set for the next trade answer.
    if (!tradeAnswerSeen) tradeAnswer_ = TradeAnswer::Unverified;
    // Cleared so that the next CompleteTrade is judged by its own calls and not by this trade's.
    tradeAnswerSeen = false;
    if (model) model->CompleteTrade(tradeNo);
}

void SimServerLink::updateUIByItemid(int itemId, const std::string& tradeNo) {
    tradeAnswer_ = TradeAnswer::Confirmed;
    tradeAnswerSeen = true;
    if (model) model->updateUIByItemid(itemId, tradeNo);
}

// This call and those below leave no notes and are passed on only while the model is attached; a
// late answer is dropped here without touching the trade outcome.
void SimServerLink::addTotalDiamond(int newTotal, int mode) {
    if (model) model->addTotalDiamond(newTotal, mode);
}

void SimServerLink::updateStoreLayerState() {
    if (model) model->updateStoreLayerState();
}

void SimServerLink::buyDiamondCallBack1(int itemId) {
    if (model) model->buyDiamondCallBack1(itemId);
}

void SimServerLink::buyDiamondCallBack2() {
    if (model) model->buyDiamondCallBack2();
}

void SimServerLink::startSendBarrageData() {
    if (model) model->startSendBarrageData();
}

void SimServerLink::redBagDiamondBack() {
    if (model) model->redBagDiamondBack();
}

// Both strings go on exactly as received; making sense of them is left to the model.
void SimServerLink::getRankData(const std::string& body, const std::string& errorstr) {
    if (model) model->getRankData(body, errorstr);
}

void SimServerLink::openRankingLayer() {
    if (model) model->openRankingLayer();
}

void SimServerLink::failedOpenRaningLayer() {
    if (model) model->failedOpenRaningLayer();
}

void SimServerLink::closeNicknameAlertLayer() {
    if (model) model->closeNicknameAlertLayer();
}

void SimServerLink::failedSaveNickData(const std::string& text) {
    if (model) model->failedSaveNickData(text);
}

void SimServerLink::getMessageData(const std::string& body) {
    if (model) model->getMessageData(body);
}

void SimServerLink::openMessageLayer() {
    if (model) model->openMessageLayer();
}

void SimServerLink::requestMsgFailed() {
    if (model) model->requestMsgFailed();
}

void SimServerLink::SaveMessageResult() {
    if (model) model->SaveMessageResult();
}

void SimServerLink::failedSaveMsgData(const std::string& text) {
    if (model) model->failedSaveMsgData(text);
}

void SimServerLink::SaveBarrageResult() {
    if (model) model->SaveBarrageResult();
}

void SimServerLink::getBarrageData(const std::string& body) {
    if (model) model->getBarrageData(body);
}
