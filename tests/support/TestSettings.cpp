// Every test process reads the development settings unless told otherwise,
// whether it is started by ctest or by hand.
#include <cstdlib>

namespace {

const bool kSettingsChosen = [] {
    ::setenv("SWIPEQUEST_SETTINGS", SWIPEQUEST_SOURCE_DIR "/config/development.json", 0);
    return true;
}();

}  // namespace
