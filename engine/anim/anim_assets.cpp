// Loaders of the animation module's asset types, registered with the asset module:
//  .anim        AnimationClip: curves of named nodes and events
//  .animdata    AnimationClip: a binary clip data file (engine/anim/clip_data_file.h)
//  .controller  AnimatorController: parameters, states and transitions
// The formats are in docs/anim.md.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/anim_assets.h"
#include "engine/anim/anim_writers.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_data_file.h"
#include "engine/assets/asset_error.h"
#include "engine/assets/asset_loaders.h"
#include "engine/assets/json_fields.h"
#include "engine/core/format.h"

namespace engine {

namespace {

// Reads animation clips and animator controllers from their files and writes them back as JSON.
// The file structs mirror the JSON objects, and one VisitFields per struct names the keys for both
// directions. A loader fills a file struct, rejects combinations that contradict each other,
// builds the runtime object and validates it last; the writers copy a runtime object into the same
// structs. A new field therefore needs a place in the struct, in its VisitFields, in the loader
// and in the writer. Binary clips bypass the structs altogether.
enum class EventParameterKind { None = 0, Float = 1, Int = 2, String = 3 };

} // namespace
} // namespace engine

// Stands at global scope with the qualified name, which is why both namespaces close above and
// reopen below. The numbers repeat the enum's values and must change with them.
ENGINE_ENUM_NAMES(engine::EventParameterKind, {"None", 0}, {"Float", 1}, {"Int", 2}, {"String", 3});

namespace engine {
namespace {

// Serves position, Euler angle and scale keys alike; only the list that holds a key says which of
// them it is.
struct Vec3Key : Serializable {
    float time = 0.0f;
    Vec3 value{0.0f};
    void VisitFields(FieldVisitor& v) override {
        Field(v, "time", time);
        Field(v, "value", value);
    }
};

struct QuatKey : Serializable {
    float time = 0.0f;
    Quat value{1, 0, 0, 0}; // Euler angles in degrees in the file
    void VisitFields(FieldVisitor& v) override {
        Field(v, "time", time);
        Field(v, "value", value);
    }
};

// The curves of one node, found by its path. An empty list means that the clip gets no curve of
// that kind for the node. At most one of rotation and eulerAngles may have keys, or LoadClip
// refuses the file.
struct CurveFile : Serializable {
    std::string path;
    std::vector<Vec3Key> position;
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> eulerAngles;
    std::vector<Vec3Key> scale;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "path", path);
        Field(v, "position", position);
        Field(v, "rotation", rotation);
        Field(v, "eulerAngles", eulerAngles);
        Field(v, "scale", scale);
    }
};

// parameterKind decides which of the three values counts. With kind Int, intParameter 3 and
// floatParameter 2.5, the event carries the int 3 and the 2.5 is ignored.
struct EventFile : Serializable {
    float time = 0.0f;
    std::string functionName;
    EventParameterKind parameterKind = EventParameterKind::None;
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "time", time);
        Field(v, "functionName", functionName);
        Field(v, "parameterKind", parameterKind);
        Field(v, "floatParameter", floatParameter);
        Field(v, "intParameter", intParameter);
        Field(v, "stringParameter", stringParameter);
    }
};

struct ClipFile : Serializable {
    float length = -1.0f; // below 0: from the keys
    bool loop = true;
    float frameRate = 30.0f;
    std::vector<CurveFile> curves;
    std::vector<EventFile> events;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "length", length);
        Field(v, "loop", loop);
        Field(v, "frameRate", frameRate);
        Field(v, "curves", curves);
        Field(v, "events", events);
    }
};

// Copies the keys in file order, without sorting or checking them. T appears only in the result,
// so callers have to name both types.
template <class K, class T> std::vector<Keyframe<T>> Keys(const std::vector<K>& in) {
    std::vector<Keyframe<T>> out;
    for (const K& k : in) {
        out.push_back({k.time, k.value});
    }
    return out;
}

// Takes both clip formats and tells them apart by extension. Any failure leaves as an exception,
// so a returned clip from the JSON path has passed Validate.
std::shared_ptr<Asset> LoadClip(const AssetSource& src) {
    if (src.extension == ".animdata") {
        try {
            return ReadClipData(src.bytes);
        } catch (const BinaryFileError& e) {
            // The binary reader was given only the bytes, so its error is converted here, where
            // the source is still known.
            throw ToLoadError(src, e);
        }
    }
    ClipFile f;
    ReadFieldsJson(f, src);
    auto clip = std::make_shared<AnimationClip>();
    clip->SetLooping(f.loop);
    clip->SetFrameRate(f.frameRate);
    // Zero counts as a given length; only a negative value, such as the default -1, leaves the
    // length unset on the clip.
    if (f.length >= 0.0f) {
        clip->SetLength(f.length);
    }
    // Counted by index because the error names the place in the file: a conflict in the second
    // curve is reported at $.curves[1].
    for (size_t i = 0; i < f.curves.size(); ++i) {
        const CurveFile& c = f.curves[i];
        if (!c.rotation.empty() && !c.eulerAngles.empty()) {
            throw AssetLoadError(src.file, Format("$.curves[{0}]", i),
                                 "give \"rotation\" or \"eulerAngles\", not both");
        }
        // Each kind is set only when it has keys, so the clip is never handed an empty curve.
        if (!c.position.empty()) {
            clip->SetPositionCurve(c.path, Keys<Vec3Key, Vec3>(c.position));
        }
        if (!c.rotation.empty()) {
            clip->SetRotationCurve(c.path, Keys<QuatKey, Quat>(c.rotation));
        }
        if (!c.eulerAngles.empty()) {
            clip->SetEulerCurve(c.path, Keys<Vec3Key, Vec3>(c.eulerAngles));
        }
        if (!c.scale.empty()) {
            clip->SetScaleCurve(c.path, Keys<Vec3Key, Vec3>(c.scale));
        }
    }
    for (const EventFile& file : f.events) {
        // For kind None no branch below runs, and the event keeps a default-constructed argument.
        MethodArg arg;
        if (file.parameterKind == EventParameterKind::Float) {
            arg = file.floatParameter;
        } else if (file.parameterKind == EventParameterKind::Int) {
            arg = file.intParameter;
        } else if (file.parameterKind == EventParameterKind::String) {
            arg = file.stringParameter;
        }
        clip->AddEvent(AnimationEvent{file.time, file.functionName, std::move(arg)});
    }
    // Runs after the curves and events are in place, since it judges the clip as a whole. An empty
    // string means no problem; the error's location is left empty because the text is about the
    // whole file.
    if (std::string problem = clip->Validate(); !problem.empty()) {
        throw AssetLoadError(src.file, "", problem);
    }
    return clip;
}

struct ConditionFile : Serializable {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "mode", mode);
        Field(v, "parameter", parameter);
        Field(v, "threshold", threshold);
    }
};

// Used both for the transitions of a state and for those that start from any state. The
// destination is a state's name, not an index, so a transition can point to a state further down
// the file.
struct TransitionFile : Serializable {
    std::string destination;
    std::vector<ConditionFile> conditions;
    float duration = 0.25f;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float offset = 0.0f;
    bool canTransitionToSelf = false;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "destination", destination);
        Field(v, "conditions", conditions);
        Field(v, "duration", duration);
        Field(v, "hasExitTime", hasExitTime);
        Field(v, "exitTime", exitTime);
        Field(v, "offset", offset);
        Field(v, "canTransitionToSelf", canTransitionToSelf);
    }
    // The counterpart of FileOf, which copies the same fields the other way; a field added to one
    // is needed in the other, or it is lost when a controller is written and read again.
    AnimatorTransition Make() const {
        AnimatorTransition t;
        t.destination = destination;
        for (const ConditionFile& c : conditions) {
            t.conditions.push_back({c.mode, c.parameter, c.threshold});
        }
        t.duration = duration;
        t.hasExitTime = hasExitTime;
        t.exitTime = exitTime;
        t.offset = offset;
        t.canTransitionToSelf = canTransitionToSelf;
        return t;
    }
};

struct BlendChildFile : Serializable {
    std::shared_ptr<AnimationClip> clip;
    float threshold = 0.0f;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "clip", clip);
        Field(v, "threshold", threshold);
    }
};

// A state plays either one motion or a blend tree. blendParameter is used only when blendTree has
// children; beside a plain motion it is dropped without an error.
struct StateFile : Serializable {
    std::string name;
    std::shared_ptr<AnimationClip> motion;
    std::string blendParameter;
    std::vector<BlendChildFile> blendTree;
    float speed = 1.0f;
    std::string speedParameter;
    std::vector<TransitionFile> transitions;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "name", name);
        Field(v, "motion", motion);
        Field(v, "blendParameter", blendParameter);
        Field(v, "blendTree", blendTree);
        Field(v, "speed", speed);
        Field(v, "speedParameter", speedParameter);
        Field(v, "transitions", transitions);
    }
};

// All three defaults are passed on whatever the type is, so the file may give just the one that
// matters.
struct ParameterFile : Serializable {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "name", name);
        Field(v, "type", type);
        Field(v, "defaultFloat", defaultFloat);
        Field(v, "defaultInt", defaultInt);
        Field(v, "defaultBool", defaultBool);
    }
};

struct ControllerFile : Serializable {
    std::vector<ParameterFile> parameters;
    std::vector<StateFile> states;
    std::vector<TransitionFile> anyStateTransitions;
    std::string defaultState;
    void VisitFields(FieldVisitor& v) override {
        Field(v, "parameters", parameters);
        Field(v, "states", states);
        Field(v, "anyStateTransitions", anyStateTransitions);
        Field(v, "defaultState", defaultState);
    }
};

// Builds in a fixed order: parameters, states with their own transitions, any-state transitions,
// the default state, then validation. Names that refer to other parts of the controller are not
// looked up here before Validate.
std::shared_ptr<Asset> LoadController(const AssetSource& src) {
    ControllerFile f;
    ReadFieldsJson(f, src);
    auto c = std::make_shared<AnimatorController>();
    for (const ParameterFile& p : f.parameters) {
        c->AddParameter({p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    for (size_t i = 0; i < f.states.size(); ++i) {
        const StateFile& s = f.states[i];
        if (s.name.empty()) {
            throw AssetLoadError(src.file, Format("$.states[{0}].name", i), "a state needs a name");
        }
        // Looks among the states added so far, so the later of two equal names is the one
        // reported. With Idle, Walk, Idle the error points to $.states[2].name.
        if (c->FindState(s.name) >= 0) {
            throw AssetLoadError(src.file, Format("$.states[{0}].name", i), Format("a second state \"{0}\"", s.name));
        }
        // Only having both is refused here. A state with neither goes on to AddState with a null
        // motion.
        if (s.motion && !s.blendTree.empty()) {
            throw AssetLoadError(src.file, Format("$.states[{0}]", i), "give \"motion\" or \"blendTree\", not both");
        }
        // Points into the controller and is used only until the next state is added, so it does
        // not matter whether adding one moves the earlier ones.
        AnimatorState* state = nullptr;
        if (!s.blendTree.empty()) {
            std::vector<BlendChild> children;
            for (const BlendChildFile& b : s.blendTree) {
                children.push_back({b.clip, b.threshold});
            }
            state = &c->AddBlendState(s.name, s.blendParameter, std::move(children));
        } else {
            state = &c->AddState(s.name, s.motion);
        }
        state->speed = s.speed;
        state->speedParameter = s.speedParameter;
        for (const TransitionFile& t : s.transitions) {
            state->transitions.push_back(t.Make());
        }
    }
    for (const TransitionFile& t : f.anyStateTransitions) {
        c->AddAnyStateTransition(t.Make());
    }
    // Set after the states so that the named one has already been added. Without a name in the
    // file, the controller's own default is left alone.
    if (!f.defaultState.empty()) {
        c->SetDefaultState(f.defaultState);
    }
    // Has to come last, because a transition may name a state that was added after it.
    if (std::string problem = c->Validate(); !problem.empty()) {
        throw AssetLoadError(src.file, "", problem);
    }
    return c;
}

// The reverse of Keys. T is deduced from the argument, so callers name only the file's key type.
// Keys are filled member by member because a type with virtual functions cannot be
// brace-initialised as an aggregate.
template <class K, class T> std::vector<K> FileKeys(const std::vector<Keyframe<T>>& in) {
    std::vector<K> out;
    for (const Keyframe<T>& k : in) {
        K key;
        key.time = k.time;
        key.value = k.value;
        out.push_back(key);
    }
    return out;
}

// Turns a runtime transition back into its file form, for state and any-state transitions alike.
TransitionFile FileOf(const AnimatorTransition& t) {
    TransitionFile f;
    f.destination = t.destination;
    for (const AnimatorCondition& c : t.conditions) {
        ConditionFile cf;
        cf.mode = c.mode;
        cf.parameter = c.parameter;
        cf.threshold = c.threshold;
        f.conditions.push_back(cf);
    }
    f.duration = t.duration;
    f.hasExitTime = t.hasExitTime;
    f.exitTime = t.exitTime;
    f.offset = t.offset;
    f.canTransitionToSelf = t.canTransitionToSelf;
    return f;
}

} // namespace

void RegisterAnimLoaders() {
    // Both extensions lead to the same function, which looks at the extension again to choose the
    // format.
    AssetLoaders::Register<AnimationClip>({".anim", ".animdata"}, LoadClip);
    AssetLoaders::Register<AnimatorController>({".controller"}, LoadController);
}

std::string WriteClipJson(const AnimationClip& clip) {
    ClipFile f;
    // Written as the clip reports it. A value of zero or more is read back as an explicit length
    // and no longer follows from the keys.
    f.length = clip.Length();
    f.loop = clip.IsLooping();
    f.frameRate = clip.FrameRate();
    for (const NodeCurves& c : clip.Curves()) {
        CurveFile cf;
        cf.path = c.path;
        cf.position = FileKeys<Vec3Key>(c.position);
        // Writes one form of rotation only, since LoadClip refuses a curve that has both. Euler
        // keys win when present; otherwise the rotation keys are written, even if that list is
        // empty.
        if (!c.eulerAngles.empty()) {
            cf.eulerAngles = FileKeys<Vec3Key>(c.eulerAngles);
        } else {
            cf.rotation = FileKeys<QuatKey>(c.rotation);
        }
        cf.scale = FileKeys<Vec3Key>(c.scale);
        f.curves.push_back(std::move(cf));
    }
    for (const AnimationEvent& e : clip.Events()) {
        EventFile ef;
        ef.time = e.time;
        ef.functionName = e.functionName;
        // get_if gives null unless the argument holds exactly that type, so at most one branch
        // runs. An argument of none of these types is written with kind None.
        if (const float* v = std::get_if<float>(&e.parameter)) {
            ef.parameterKind = EventParameterKind::Float;
            ef.floatParameter = *v;
        } else if (const int* i = std::get_if<int>(&e.parameter)) {
            ef.parameterKind = EventParameterKind::Int;
            ef.intParameter = *i;
        } else if (const std::string* str = std::get_if<std::string>(&e.parameter)) {
            ef.parameterKind = EventParameterKind::String;
            ef.stringParameter = *str;
        }
        f.events.push_back(std::move(ef));
    }
    return WriteFieldsJson(f);
}

// Mirrors LoadController and keeps the order of parameters, states and transitions.
std::string WriteControllerJson(const AnimatorController& controller) {
    ControllerFile f;
    for (const AnimatorParameter& p : controller.Parameters()) {
        ParameterFile pf;
        pf.name = p.name;
        pf.type = p.type;
        pf.defaultFloat = p.defaultFloat;
        pf.defaultInt = p.defaultInt;
        pf.defaultBool = p.defaultBool;
        f.parameters.push_back(pf);
    }
    for (const AnimatorState& s : controller.States()) {
        StateFile sf;
        sf.name = s.name;
        sf.speed = s.speed;
        sf.speedParameter = s.speedParameter;
        // Fills either the blend tree or the motion, never both, which is what LoadController
        // accepts. The blend parameter of a state that is not a blend tree is not written.
        if (s.IsBlendTree()) {
            sf.blendParameter = s.blendParameter;
            for (const BlendChild& b : s.blendChildren) {
                BlendChildFile bf;
                bf.clip = b.clip;
                bf.threshold = b.threshold;
                sf.blendTree.push_back(std::move(bf));
            }
        } else {
            sf.motion = s.motion;
        }
        for (const AnimatorTransition& t : s.transitions) {
            sf.transitions.push_back(FileOf(t));
        }
        f.states.push_back(std::move(sf));
    }
    for (const AnimatorTransition& t : controller.AnyStateTransitions()) {
        f.anyStateTransitions.push_back(FileOf(t));
    }
    f.defaultState = controller.DefaultState();
    return WriteFieldsJson(f);
}

} // namespace engine
