// The clip data file: a small header, then each node's curves and the events (the layout is in
// docs/anim.md, "Clip data files").
#include "engine/anim/clip_data_file.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <variant>

#include "engine/anim/animation_clip.h"
#include "engine/core/format.h"

namespace engine {

namespace {

// This bit and the kind numbers below are stored in files, so changing one would make existing
// files read differently.
constexpr std::uint32_t kLooping = 1u << 0;
enum ParameterKind : std::uint32_t { kNone = 0, kFloat = 1, kInt = 2, kString = 3 };

// A curve's counts and path at least, and an event's time, name length and kind.
constexpr size_t kCurveHeader = 4 + 4 * 4;
// A lower bound of 12 bytes: the characters of the name and the parameter's value come on top. It
// lets the reader test an event count before looping over it.
constexpr size_t kEventHeader = 3 * 4;

// Writes 16 bytes per key, the size Vec3Keys asks for when reading. The key count is not written
// here; the caller has to put it in the file beforehand.
void WriteVec3Keys(BinaryWriter& w, const std::vector<Keyframe<Vec3>>& keys) {
    for (const auto& k : keys) {
        w.F32(k.time);
        w.F32(k.value.x);
        w.F32(k.value.y);
        w.F32(k.value.z);
    }
}

// Walks the bytes once from front to back, so one reader serves one Read. Fields must be read in
// exactly the order WriteClipData writes them.
class ClipReader {
public:
    explicit ClipReader(std::span<const std::uint8_t> bytes) : r_(bytes) {}

    std::shared_ptr<AnimationClip> Read() {
        r_.Magic(kClipDataMagic, "a clip data file");
        // The position is noted before the field is read, so that an error points at the field
        // itself and not at what follows it. The other checks do the same.
        const size_t flagsAt = r_.At();
        const std::uint32_t flags = r_.U32("flags");
        // Refuses bits it does not know instead of ignoring them: flags of 3 leave 2 after masking
        // out looping, and the message names that 2.
        if (flags & ~kLooping) {
            r_.FailAt(flagsAt, Format("unknown flags {0} (this reader knows 1 looping)", flags & ~kLooping));
        }
        auto clip = std::make_shared<AnimationClip>();
        clip->SetLooping((flags & kLooping) != 0);
        const size_t lengthAt = r_.At();
        const float length = r_.F32("length");
        // Written as a negated comparison so that NaN fails too, since NaN >= 0 is false. Infinity
        // passes the comparison and needs the second test.
        if (!(length >= 0.0f) || !std::isfinite(length)) {
            r_.FailAt(lengthAt, Format("the clip's length is {0}", length));
        }
        clip->SetLength(length);
        clip->SetFrameRate(r_.F32("frame rate"));
        const size_t curves = r_.U32("curve count");
        const size_t events = r_.U32("event count");
        r_.Need(curves, kCurveHeader, "curves");
        for (size_t i = 0; i < curves; ++i) {
            const std::string path = r_.String("curve path");
            // All four counts precede the first key, so they are read together; the keys then
            // follow in the same order, and an absent curve is simply a count of 0.
            const size_t position = r_.U32("position key count");
            const size_t rotation = r_.U32("rotation key count");
            const size_t euler = r_.U32("Euler key count");
            const size_t scale = r_.U32("scale key count");
            std::vector<Keyframe<Vec3>> p = Vec3Keys(position, path, "position");
            std::vector<Keyframe<Quat>> q = QuatKeys(rotation, path);
            std::vector<Keyframe<Vec3>> e = Vec3Keys(euler, path, "eulerAngles");
            std::vector<Keyframe<Vec3>> s = Vec3Keys(scale, path, "scale");
            // Setting an empty curve still records the node, as the clip that was written had it.
            clip->SetPositionCurve(path, std::move(p));
            // Empty rotation, Euler and scale lists can be left out, because the position call
            // above has already recorded the node.
            if (!q.empty()) {
                clip->SetRotationCurve(path, std::move(q));
            }
            if (!e.empty()) {
                clip->SetEulerCurve(path, std::move(e));
            }
            if (!s.empty()) {
                clip->SetScaleCurve(path, std::move(s));
            }
        }
        r_.Need(events, kEventHeader, "events");
        for (size_t i = 0; i < events; ++i) {
            AnimationEvent event;
            event.time = Time([&] { return Format("event {0}", i); });
            const size_t nameAt = r_.At();
            event.functionName = r_.String("event function name");
            if (event.functionName.empty()) {
                r_.FailAt(nameAt, Format("event {0} has no function name", i));
            }
            const size_t kindAt = r_.At();
            // The kind decides what follows: a float, an integer, a string, or for kNone nothing,
            // in which case the event keeps its default parameter.
            const std::uint32_t kind = r_.U32("event parameter kind");
            if (kind == kFloat) {
                event.parameter = r_.F32("event parameter");
            } else if (kind == kInt) {
                // The writer stores an int as its unsigned bit pattern, so -1 is in the file as
                // 4294967295 and this cast turns it back into -1.
                event.parameter = static_cast<int>(r_.U32("event parameter"));
            } else if (kind == kString) {
                event.parameter = r_.String("event parameter");
            } else if (kind != kNone) {
                // An unknown kind cannot be skipped, because the size of its value is not known
                // and the next event could not be found.
                r_.FailAt(kindAt,
                          Format("event {0}: unknown parameter kind {1} (0 none, 1 float, 2 int, 3 string)", i, kind));
            }
            clip->AddEvent(std::move(event));
        }
        r_.End("the last event");
        return clip;
    }

private:
    // A key's time: finite and not negative. `what` names the key, only when it is wrong.
    template <class Name> float Time(const Name& what) {
        const size_t at = r_.At();
        const float t = r_.F32("key time");
        // Zero is accepted; -0.5, NaN and infinity are not.
        if (!(t >= 0.0f) || !std::isfinite(t)) {
            r_.FailAt(at, Format("{0} has time {1}", what(), t));
        }
        return t;
    }

    std::vector<Keyframe<Vec3>> Vec3Keys(size_t count, const std::string& path, const char* what) {
        // Four floats of 4 bytes make a key. The count comes from the file, so it is tested before
        // the vector is sized by it: 1000 keys ask for 16000 bytes.
        r_.Need(count, 16, what);
        std::vector<Keyframe<Vec3>> keys(count);
        for (size_t k = 0; k < count; ++k) {
            keys[k].time = Time([&] { return Format("curve '{0}' {1}: key {2}", path, what, k); });
            // One statement per number: the order of a call's arguments is unspecified.
            const float x = r_.F32(what);
            const float y = r_.F32(what);
            const float z = r_.F32(what);
            keys[k].value = Vec3(x, y, z);
        }
        return keys;
    }

    std::vector<Keyframe<Quat>> QuatKeys(size_t count, const std::string& path) {
        // A time and four components, 20 bytes per key.
        r_.Need(count, 20, "rotation");
        std::vector<Keyframe<Quat>> keys(count);
        for (size_t k = 0; k < count; ++k) {
            keys[k].time = Time([&] { return Format("curve '{0}' rotation: key {1}", path, k); });
            const float x = r_.F32("rotation");
            const float y = r_.F32("rotation");
            const float z = r_.F32("rotation");
            const float w = r_.F32("rotation");
            // The file holds x, y, z, w, while the constructor takes w first.
            keys[k].value = Quat(w, x, y, z);
        }
        return keys;
    }

    BinaryReader r_;
};

} // namespace

// Validates before writing anything, so an inconsistent clip throws std::invalid_argument with the
// problem as its message and yields no partial data. Any change to the order or width of a field
// here needs the same change in ClipReader::Read.
std::vector<std::uint8_t> WriteClipData(const AnimationClip& clip) {
    if (std::string problem = clip.Validate(); !problem.empty()) {
        throw std::invalid_argument(problem);
    }
    BinaryWriter w;
    w.Bytes(kClipDataMagic, 8);
    w.U32(clip.IsLooping() ? kLooping : 0u);
    w.F32(clip.Length());
    w.F32(clip.FrameRate());
    // Both counts stand in the header, ahead of the curves, although the events come last.
    w.Count(clip.Curves().size(), "curves");
    w.Count(clip.Events().size(), "events");
    for (const NodeCurves& c : clip.Curves()) {
        w.String(c.path, "curve path");
        w.Count(c.position.size(), "position keys");
        w.Count(c.rotation.size(), "rotation keys");
        w.Count(c.eulerAngles.size(), "Euler keys");
        w.Count(c.scale.size(), "scale keys");
        WriteVec3Keys(w, c.position);
        for (const auto& k : c.rotation) {
            w.F32(k.time);
            w.F32(k.value.x);
            w.F32(k.value.y);
            w.F32(k.value.z);
            // The w component goes last, as QuatKeys expects.
            w.F32(k.value.w);
        }
        WriteVec3Keys(w, c.eulerAngles);
        WriteVec3Keys(w, c.scale);
    }
    for (const AnimationEvent& e : clip.Events()) {
        w.F32(e.time);
        w.String(e.functionName, "event function name");
        // std::get_if gives null unless the variant holds that type, so one branch at most
        // matches. The kind is written before the value because the reader needs it to know what
        // to read; an event without a parameter gets only the kind.
        if (const float* f = std::get_if<float>(&e.parameter)) {
            w.U32(kFloat);
            w.F32(*f);
        } else if (const int* i = std::get_if<int>(&e.parameter)) {
            w.U32(kInt);
            w.U32(static_cast<std::uint32_t>(*i));
        } else if (const std::string* s = std::get_if<std::string>(&e.parameter)) {
            w.U32(kString);
            w.String(*s, "event parameter");
        } else {
            w.U32(kNone);
        }
    }
    return w.Take();
}

std::shared_ptr<AnimationClip> ReadClipData(std::span<const std::uint8_t> bytes) {
    return ClipReader(bytes).Read();
}

} // namespace engine
