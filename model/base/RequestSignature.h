#pragma once

#include <string>

// The signing rule of the requests and replies between the game and its
// server, the one both sides and the tests use: the MD5 digest, in 32
// lower-case hexadecimal digits, of the signed text followed by the
// deployment's salt. Which values a request signs, in which order, is its
// own; the rule is this.
class RequestSignature {
public:
    // Takes the text by value, so a caller done with a long text moves it
    // in and the salt is added in place.
    static std::string of(std::string text, const std::string& salt);
};
