#pragma once

// The one way our code includes RapidJSON. Include this header, never
// <rapidjson/...> directly: the assertion macro must be the same in every
// translation unit, or the inline RapidJSON code would differ between them.
//
// RapidJSON checks its preconditions (GetInt() on an int, operator[] on an
// existing member, ...) with RAPIDJSON_ASSERT, which defaults to assert() and
// would end the program on a malformed server reply. Here a failed check is
// logged and execution goes on. That is only a safety net: after a failed
// check RapidJSON's result is meaningless, so callers always test a value's
// type (IsObject(), IsString(), FindMember(), ...) before reading it.
//
// RAPIDJSON_HAS_STDSTRING comes from the build (std::string overloads).

#include "platform/base/Log.h"

namespace vg {

inline void rapidJsonCheckFailed(const char* expression, const char* file, int line) {
    Log::print("RapidJSON: unchecked access (%s) at %s:%d", expression, file, line);
}

}  // namespace vg

#ifdef RAPIDJSON_ASSERT
#error "RAPIDJSON_ASSERT is defined elsewhere; include platform/RapidJson.h before any RapidJSON header"
#endif
#define RAPIDJSON_ASSERT(x) \
    ((x) ? static_cast<void>(0) : ::vg::rapidJsonCheckFailed(#x, __FILE__, __LINE__))

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
