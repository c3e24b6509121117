#pragma once

#include <string>
#include <vector>

#include "services/net/IGameServer.h"

namespace testsupport {

// A game server that only records the requests it was asked to send.
class RecordingGameServer : public IGameServer {
public:
    void getDataFromServer() override { requests.push_back("getDataFromServer"); }
    void detachOwner() override { requests.push_back("detachOwner"); }

    std::vector<std::string> requests;
};

}  // namespace testsupport
