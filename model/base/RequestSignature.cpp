/*
 * Hashes the text with the salt appended, in that order.
 */
#include "model/base/RequestSignature.h"

#include "platform/system/Md5.h"

std::string RequestSignature::of(std::string text, const std::string& salt) {
    text += salt;
    return vg::Md5::hex(text);
}
