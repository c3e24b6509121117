#pragma once

#include <string>

// Query-value encoding: letters, digits and "-._~" stay, a space becomes
// "+", every other byte "%XX" (upper-case hex).
std::string urlEncode(const std::string& text);
