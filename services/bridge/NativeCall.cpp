/*
 * Carries SDK calls out and SDK answers back. Outgoing calls turn a dictionary or key/value list
 * into JSON text for the current channel and do nothing when none is installed. Incoming text
 * arrives through the receiver set in the constructor, is unpacked in two JSON steps, and goes to
 * the handlers registered under the answer's type. The object registers itself for "init", so its
 * own start state travels the same route as other events.
 */
#include "services/bridge/NativeCall.h"

#include <string>
#include <vector>

#include "model/base/TypeConverter.h"
#include "platform/base/Dictionary.h"
#include "platform/base/JsonConverter.h"
#include "platform/base/JsonNumber.h"
#include "platform/base/RefPtr.h"
#include "platform/base/String.h"
#include "platform/system/sdk/SdkChannel.h"
#include "services/bridge/SdkFacades.h"
#include "services/bridge/nativeHandlerRegistry.h"

namespace {

const char* const kInitEvent = "init";

const vg::String* textAt(const vg::Dictionary* dict, const char* key) {
    // Null for a missing dictionary, an absent key or a value that is not a string, so callers
    // need one check.
    return dict ? dynamic_cast<const vg::String*>(dict->objectForKey(key)) : nullptr;
}

}  // namespace

NativeCall::NativeCall() {
    initCompleted_ = false;
    // The registry is built before this constructor finishes, so at exit it is destroyed after
    // this object, whose destructor still needs it.
    regHandler(kInitEvent, this);
    vg::SdkChannel::setAnswerReceiver([this](const std::string& text) { handleMethodResult(text.c_str()); });
}

NativeCall::~NativeCall() {
    initCompleted_ = false;
    // The receiver captured this, so it is cleared before the object goes.
    vg::SdkChannel::setAnswerReceiver(nullptr);
    removeHandle(kInitEvent, this);
}

void NativeCall::init() {
    // Also keeps the facades' static initialiser linked into every program
    // that uses the bridge.
    ensureSdkFacades();
    eval("init", nullptr);
}

// A later "init" answer with a nonzero code turns the state back to false.
void NativeCall::handle(int errorCode, vg::Dictionary*) { initCompleted_ = errorCode == 0; }

void NativeCall::eval(const char* method, vg::Dictionary* args) {
    if (!method) return;
    std::shared_ptr<vg::SdkChannel> channel = vg::SdkChannel::current();
    if (!channel) return;
    channel->eval(method, vg::JsonConverter::formattedJsonFrom(args));
}

vg::Dictionary* NativeCall::dictionaryWithKeysAndValues(va_list pairs) {
    vg::Dictionary* dict = vg::Dictionary::create();
    // Pairs are read until a null: "order", "A1", null gives one member, while "order", null gives
    // an empty dictionary.
    while (const char* key = va_arg(pairs, const char*)) {
        const char* value = va_arg(pairs, const char*);
        if (!value) break;
        dict->setObject(vg::String::create(value), key);
    }
    return dict;
}

void NativeCall::evalWithKeyAndValue(const char* method, ...) {
    va_list pairs;
    va_start(pairs, method);
    // Holds the autoreleased dictionary until eval has turned it into text.
    vg::RefPtr<vg::Dictionary> dict = dictionaryWithKeysAndValues(pairs);
    va_end(pairs);
    eval(method, dict.get());
}

void NativeCall::regBytes(const char* key, int length, const void* bytes) {
    std::shared_ptr<vg::SdkChannel> channel = vg::SdkChannel::current();
    if (!channel) return;
    std::vector<unsigned char> block;
    // Null bytes or a length of zero or less still registers the key, with an empty block.
    if (bytes && length > 0) {
        const auto* first = static_cast<const unsigned char*>(bytes);
        block.assign(first, first + length);
    }
    channel->regBytes(key ? key : "", block);
}

int NativeCall::isMethodSupport(const char* method) {
    if (!method) return 0;
    std::shared_ptr<vg::SdkChannel> channel = vg::SdkChannel::current();
    return channel ? channel->isMethodSupport(method) : 0;
}

void NativeCall::regHandler(const char* name, INativeEventHandle* h) {
    if (!name || !h) return;
    nativeHandlerRegistry& registry = nativeHandlerRegistry::getInstance();
    // Removing first keeps one receiver from being called twice for the same answer.
    registry.removeNativeHandler(name, h);
    registry.addNativeHandler(name, h);
}

void NativeCall::removeHandle(const char* name, INativeEventHandle* h) {
    if (!name) return;
    nativeHandlerRegistry::getInstance().removeNativeHandler(name, h);
}

// For type "init" and result text {"errorCode":0,"x":"1"}, receivers get code 0 and a dictionary
// holding only x.
void NativeCall::handleMethodResult(const char* text) {
    if (!text) return;
    // Our own references: receivers may drain the autorelease pool.
    vg::RefPtr<vg::Dictionary> message = vg::JsonConverter::dictionaryFrom(text);
    const vg::String* type = textAt(message.get(), "type");
    const vg::String* resultText = textAt(message.get(), "result");
    if (!type || !resultText) return;

    vg::RefPtr<vg::Dictionary> result = vg::JsonConverter::dictionaryFrom(resultText->getString());
    if (!result) return;
    // Keeps the code alive once it is taken out of the dictionary below.
    vg::RefPtr<vg::Ref> code = result->objectForKey("errorCode");
    if (!code) return;
    result->removeObjectForKey("errorCode");

    int errorCode = 0;
    if (auto* codeText = dynamic_cast<vg::String*>(code.get())) {
        errorCode = TypeConverter::leadingInt(codeText->getString());
    } else if (auto* codeNumber = dynamic_cast<vg::JsonNumber*>(code.get())) {
        errorCode = codeNumber->getIntValue();
    } else {
        return;
    }

    const std::string name = type->getString();
    nativeHandlerRegistry& registry = nativeHandlerRegistry::getInstance();
    for (INativeEventHandle* receiver : registry.handlersFor(name)) {
        // A receiver removed by an earlier one in this round is skipped.
        if (registry.contains(name, receiver)) receiver->handle(errorCode, result.get());
    }
}
