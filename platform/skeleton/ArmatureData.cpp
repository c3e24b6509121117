/*
 * Turns an armature's JSON text into bones, a draw order and movements, and works out a bone's
 * pose at a given time. parse() runs parseDocument(), whose helpers throw Failure at the first bad
 * value, and returns that as a message without data. Bones are read before movements because
 * tracks are stored by bone index and keys start from the setup pose. Sorted keys and cycle-free
 * parents, checked here, are what poseAt() and the armature's walks up the bones depend on.
 */
#include "platform/skeleton/ArmatureData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "platform/base/RapidJson.h"

namespace vg {

namespace {

using Value = rapidjson::Value;

// Thrown by the reading helpers and caught in parse(), so a bad description reaches the caller as
// a message, not an exception.
struct Failure {
    std::string message;
};

// The reference points into the parsed document and is valid only as long as that document. The
// where argument is the path shown in the message, such as "bones[3]".
const Value& member(const Value& object, const char* name, const std::string& where) {
    auto it = object.FindMember(name);
    if (it == object.MemberEnd()) throw Failure{where + ": \"" + name + "\" is missing"};
    return it->value;
}

std::string text(const Value& value, const std::string& where) {
    if (!value.IsString()) throw Failure{where + " must be a text"};
    return value.GetString();
}

double number(const Value& value, const std::string& where) {
    if (!value.IsNumber()) throw Failure{where + " must be a number"};
    double d = value.GetDouble();
    if (!std::isfinite(d)) throw Failure{where + " must be finite"};
    return d;
}

// Reads the pose members present in `object` over `pose`.
void readPose(const Value& object, BonePose& pose, const std::string& where) {
    // Pairs each JSON name with its pose field. A new pose member needs a row here and a lerp line
    // in poseAt().
    struct Field { const char* name; float BonePose::*field; };
    static const Field kFields[] = {
        {"x", &BonePose::x}, {"y", &BonePose::y}, {"rotation", &BonePose::rotation},
        {"scaleX", &BonePose::scaleX}, {"scaleY", &BonePose::scaleY}, {"opacity", &BonePose::opacity},
    };
    for (const auto& f : kFields) {
        auto it = object.FindMember(f.name);
        // An absent member keeps the value already in the pose. With a setup of x = 10, rotation =
        // 30, a key that gives only x = 20 ends up with x = 20, rotation = 30.
        if (it == object.MemberEnd()) continue;
        double d = number(it->value, where + "." + f.name);
        if (std::fabs(d) > 1e7) throw Failure{where + "." + f.name + " is out of range"};
        pose.*f.field = static_cast<float>(d);
    }
    if (pose.opacity < 0 || pose.opacity > 255) throw Failure{where + ".opacity must be 0..255"};
}

float lerp(float a, float b, double f) { return static_cast<float>(a + (b - a) * f); }

ArmatureData parseDocument(const Value& root) {
    if (!root.IsObject()) throw Failure{"the description is not a JSON object"};
    if (text(member(root, "format", "armature"), "format") != "swipequest-armature") {
        throw Failure{"format is not \"swipequest-armature\""};
    }
    const Value& version = member(root, "version", "armature");
    if (!version.IsInt() || version.GetInt() != 1) throw Failure{"version must be 1"};

    ArmatureData data;
    data.name = text(member(root, "name", "armature"), "name");
    if (data.name.empty()) throw Failure{"name is empty"};

    const Value& sheets = member(root, "sheets", "armature");
    if (!sheets.IsArray()) throw Failure{"sheets must be an array"};
    // Only the sheet names are recorded; parsing loads no sheet.
    for (const auto& sheet : sheets.GetArray()) data.sheets.push_back(text(sheet, "sheets[]"));

    const Value& box = member(root, "box", "armature");
    if (!box.IsArray() || box.Size() != 4) throw Failure{"box must be [x, y, w, h]"};
    data.boxX = static_cast<float>(number(box[0], "box"));
    data.boxY = static_cast<float>(number(box[1], "box"));
    data.boxWidth = static_cast<float>(number(box[2], "box"));
    data.boxHeight = static_cast<float>(number(box[3], "box"));
    if (data.boxWidth < 0 || data.boxHeight < 0) throw Failure{"box has a negative size"};

    const Value& bones = member(root, "bones", "armature");
    if (!bones.IsArray()) throw Failure{"bones must be an array"};
    std::map<std::string, int> boneIndex;
    for (const auto& bone : bones.GetArray()) {
        std::string where = "bones[" + std::to_string(data.bones.size()) + "]";
        if (!bone.IsObject()) throw Failure{where + " must be an object"};
        BoneData b;
        b.name = text(member(bone, "name", where), where + ".name");
        if (b.name.empty()) throw Failure{where + " has an empty name"};
        if (boneIndex.count(b.name)) throw Failure{"bone \"" + b.name + "\" is listed twice"};
        auto parent = bone.FindMember("parent");
        if (parent != bone.MemberEnd()) b.parent = text(parent->value, where + ".parent");
        auto frame = bone.FindMember("frame");
        if (frame != bone.MemberEnd()) b.frame = text(frame->value, where + ".frame");
        auto z = bone.FindMember("z");
        if (z != bone.MemberEnd()) {
            if (!z->value.IsInt()) throw Failure{where + ".z must be an integer"};
            b.z = z->value.GetInt();
        }
        readPose(bone, b.setup, where);
        // Taken before the push, when the size is still the index this bone will get, and before b
        // is moved from.
        boneIndex[b.name] = static_cast<int>(data.bones.size());
        data.bones.push_back(std::move(b));
    }
    // A second pass, because a bone may be listed before its parent. Roots are skipped and keep
    // the default parentIndex.
    for (auto& b : data.bones) {
        if (b.parent.empty()) continue;
        auto it = boneIndex.find(b.parent);
        if (it == boneIndex.end()) throw Failure{"bone \"" + b.name + "\" has an unknown parent"};
        b.parentIndex = it->second;
    }
    // A parent chain longer than the bone count is a cycle.
    for (std::size_t i = 0; i < data.bones.size(); ++i) {
        int at = static_cast<int>(i);
        // With n bones, a chain without a cycle reaches a root within n steps. If bones 0 and 1
        // are each other's parent, the count gets to 3, above n = 2, and throws. The walks in
        // Armature have no such limit and would not end on a cycle.
        for (std::size_t steps = 0; at >= 0; ++steps) {
            if (steps > data.bones.size()) throw Failure{"bone \"" + data.bones[i].name + "\" is its own ancestor"};
            at = data.bones[at].parentIndex;
        }
    }
    data.drawOrder.resize(data.bones.size());
    std::iota(data.drawOrder.begin(), data.drawOrder.end(), 0);
    // Lower z comes first, and the stable sort keeps the listed order for equal z: z values 2, 0,
    // 2 give the order 1, 0, 2.
    std::stable_sort(data.drawOrder.begin(), data.drawOrder.end(),
                     [&](int a, int b) { return data.bones[a].z < data.bones[b].z; });

    const Value& movements = member(root, "movements", "armature");
    if (!movements.IsArray()) throw Failure{"movements must be an array"};
    for (const auto& movement : movements.GetArray()) {
        std::string where = "movements[" + std::to_string(data.movements.size()) + "]";
        if (!movement.IsObject()) throw Failure{where + " must be an object"};
        MovementData m;
        m.name = text(member(movement, "name", where), where + ".name");
        m.duration = number(member(movement, "duration", where), where + ".duration");
        if (m.duration <= 0 || m.duration > 3600) throw Failure{where + ".duration must be above 0"};
        const Value& loop = member(movement, "loop", where);
        if (!loop.IsBool()) throw Failure{where + ".loop must be true or false"};
        m.loop = loop.GetBool();
        // One track per bone, at the bone's index. A bone without keys keeps an empty track, for
        // which poseAt() returns the setup pose.
        m.keys.resize(data.bones.size());
        auto keys = movement.FindMember("keys");
        if (keys != movement.MemberEnd()) {
            if (!keys->value.IsObject()) throw Failure{where + ".keys must be an object"};
            for (const auto& track : keys->value.GetObject()) {
                std::string bone = track.name.GetString();
                auto it = boneIndex.find(bone);
                if (it == boneIndex.end()) throw Failure{where + " keys an unknown bone \"" + bone + "\""};
                if (!track.value.IsArray()) throw Failure{where + ".keys." + bone + " must be an array"};
                // A bone named twice under keys continues the same track, so the order check below
                // spans both lists.
                auto& frames = m.keys[it->second];
                for (const auto& key : track.value.GetArray()) {
                    std::string keyWhere = where + ".keys." + bone;
                    if (!key.IsObject()) throw Failure{keyWhere + " holds a key that is not an object"};
                    KeyFrame k;
                    k.t = number(member(key, "t", keyWhere), keyWhere + ".t");
                    // The small margin accepts a last key whose time differs from the duration
                    // only by rounding.
                    if (k.t < 0 || k.t > m.duration + 1e-9) throw Failure{keyWhere + ".t is outside the movement"};
                    // Equal times are allowed and make a jump. With x = 10 and then x = 50 both at
                    // t = 1, the pose moves towards 10 before t = 1 and is at 50 from t = 1 on.
                    if (!frames.empty() && k.t < frames.back().t) throw Failure{keyWhere + " is not sorted by t"};
                    // Members the key leaves out come from the setup pose, not from the key before
                    // it.
                    k.pose = data.bones[it->second].setup;
                    readPose(key, k.pose, keyWhere);
                    frames.push_back(k);
                }
            }
        }
        data.movements.push_back(std::move(m));
    }
    return data;
}

}  // namespace

BonePose MovementData::poseAt(std::size_t bone, const BonePose& setup, double t) const {
    if (bone >= keys.size() || keys[bone].empty()) return setup;
    const auto& frames = keys[bone];
    // Time is clamped, not wrapped, so a looping movement's time has to be brought into range
    // before the call.
    t = std::min(std::max(t, 0.0), duration);
    // The first and last poses hold outside the keyed range. Past these two returns t lies
    // strictly between the first and last key, so the search below has a key on both sides.
    if (t <= frames.front().t) return frames.front().pose;
    if (t >= frames.back().t) return frames.back().pose;
    auto after = std::upper_bound(frames.begin(), frames.end(), t,
                                  [](double value, const KeyFrame& k) { return value < k.t; });
    const KeyFrame& b = *after;
    const KeyFrame& a = *(after - 1);
    double span = b.t - a.t;
    // The share of the way from a to b: t = 1.5 between keys at 1 and 3 gives 0.25, which takes x
    // from 10 to 12.5 when b has x = 20.
    double f = span > 0 ? (t - a.t) / span : 1.0;
    BonePose p;
    p.x = lerp(a.pose.x, b.pose.x, f);
    p.y = lerp(a.pose.y, b.pose.y, f);
    // Angles are blended as plain numbers, without taking the shorter way round: halfway from 350
    // to 10 is 180, not 0.
    p.rotation = lerp(a.pose.rotation, b.pose.rotation, f);
    p.scaleX = lerp(a.pose.scaleX, b.pose.scaleX, f);
    p.scaleY = lerp(a.pose.scaleY, b.pose.scaleY, f);
    p.opacity = lerp(a.pose.opacity, b.pose.opacity, f);
    return p;
}

int ArmatureData::findMovement(const std::string& name) const {
    for (std::size_t i = 0; i < movements.size(); ++i) {
        // Parsing does not reject repeated movement names; the first one listed is found.
        if (movements[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

ArmatureParseResult ArmatureData::parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError()) {
        return {std::nullopt, "not valid JSON (at byte " + std::to_string(document.GetErrorOffset()) + ")"};
    }
    try {
        // The result has either data and an empty message or no data and a message. Only Failure
        // is caught, so running out of memory still throws.
        return {parseDocument(document), {}};
    } catch (const Failure& failure) {
        return {std::nullopt, failure.message};
    }
}

}  // namespace vg
