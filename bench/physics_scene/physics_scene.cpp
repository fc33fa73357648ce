// physics_scene: the runner benchmark scene (scene.json) built from engine objects — ground and
// obstacle objects with box colliders, trigger objects with a behaviour counting its hooks, and a
// runner with a rigid body, a capsule collider and a behaviour that moves it in Update — run
// through the engine's real frame loop with no window. Prints one JSON line with the same fields
// as the plain-Bullet floor program, so the engine's overhead over bare Bullet can be read off.
//
//   physics_scene [--scene FILE] [--variant default|large] [--contact-rule engine|file] [--dump-scene]
//
// Contact begins are the runner's OnCollisionEnter calls (the engine's rule: a solid pair touches
// below 5 mm). With --contact-rule file they are counted by the scene file's own definition
// instead (a pair touches while any contact point is at distance <= 0), from the contact points
// the engine hands to OnCollisionEnter/Stay/Exit: the floor program counts that way.

#include <btBulletDynamicsCommon.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

// One tally for the whole process: the behaviours below add to it from their hooks while frames
// run, and main prints it after the loop, so no component has to be looked up again for its
// results.
struct Counters {
    long triggerEnters = 0;
    long triggerExits = 0;
    long contactBegins = 0;
    long contactEnds = 0;
    // These two split contactBegins by the tag of the other object. Both contact counters raise
    // one of them with every begin, so their sum equals contactBegins under either rule.
    long obstacleBegins = 0;
    long groundBegins = 0;
};
Counters g_counts;

/// On every trigger cube: counts the runner entering and leaving it.
class TriggerCounter : public Behaviour {
    ENGINE_COMPONENT(TriggerCounter)
    void OnTriggerEnter(Collider& other) override {
        // Main gives the "Player" tag to the runner alone. Without that tag on the runner both
        // trigger counts would stay at zero.
        if (other.CompareTag("Player")) {
            ++g_counts.triggerEnters;
        }
    }
    void OnTriggerExit(Collider& other) override {
        if (other.CompareTag("Player")) {
            ++g_counts.triggerExits;
        }
    }
};

/// On the runner: counts contacts with solid boxes (ground pieces and obstacles) beginning and ending.
class ContactCounter : public Behaviour {
    ENGINE_COMPONENT(ContactCounter)
    void OnCollisionEnter(const Collision& c) override {
        ++g_counts.contactBegins;
        if (c.GetCollider()->CompareTag("Obstacle")) {
            ++g_counts.obstacleBegins;
        } else {
            // Whatever is not tagged "Obstacle" counts as ground, so a new kind of solid box would
            // land here unless it gets a branch of its own.
            ++g_counts.groundBegins;
        }
    }
    void OnCollisionExit(const Collision&) override { ++g_counts.contactEnds; }
};

/// On the runner, for --contact-rule file: a contact begins when some contact point reaches
/// distance <= 0 and ends when none does (or the engine ends the pair).
class FileRuleContactCounter : public Behaviour {
    ENGINE_COMPONENT(FileRuleContactCounter)
    std::unordered_map<std::uint64_t, bool> touching;

    // Turns the distances of one pair into begin and end events by comparing this call with the
    // previous one. For example, separations of 0.003, -0.001 and 0.002 on three successive calls
    // give nothing, then a begin, then an end, although the engine regards the pair as touching
    // throughout.
    void Track(const Collision& c) {
        // Starts false, so a call that carries no contact points counts as not touching and ends a
        // contact that was on.
        bool now = false;
        for (const ContactPoint& p : c.Contacts()) {
            now = now || p.separation <= 0.0f;
        }
        // The subscript inserts false for a collider not seen before, so a pair that already
        // overlaps on its first call counts as a begin. It is a reference, so the assignment at
        // the end of the method stores the new state in the map.
        bool& was = touching[c.GetCollider()->InstanceId()];
        if (now && !was) {
            ++g_counts.contactBegins;
            // The conditional picks one of the two counters itself, not a copy of its value, so
            // the increment lands in g_counts.
            ++(c.GetCollider()->CompareTag("Obstacle") ? g_counts.obstacleBegins : g_counts.groundBegins);
        } else if (!now && was) {
            ++g_counts.contactEnds;
        }
        was = now;
    }
    void OnCollisionEnter(const Collision& c) override { Track(c); }
    void OnCollisionStay(const Collision& c) override { Track(c); }
    // Does not look at the contact points: the pair is over whatever they say. An end is counted
    // only if the last Track call left the pair touching, which keeps begins and ends matched for
    // pairs that came near but never reached distance 0.
    void OnCollisionExit(const Collision& c) override {
        auto it = touching.find(c.GetCollider()->InstanceId());
        if (it != touching.end()) {
            g_counts.contactEnds += it->second ? 1 : 0;
            // Forgetting the pair makes its next OnCollisionEnter start from not touching.
            touching.erase(it);
        }
    }
};

/// The file's motion rule, run in Update after the frame's physics steps: z advances by the
/// runner's own commanded value, x follows a sine, y stays where physics put it; the horizontal
/// velocity is zeroed and the vertical one kept.
class RunnerMotion : public Behaviour {
    ENGINE_COMPONENT(RunnerMotion)
    double zCommand = 0.0;
    double speed = 0.0;
    double amplitude = 0.0;
    double period = 1.0;
    // Must agree with the step main passes to World::Frame, because both the advance in z and the
    // phase of the sine are worked out from it. Main sets it from the file's frame rate.
    double frameDt = 1.0 / 60.0;
    Vec3 afterLastStep{0.0f};

    // Sets the pose directly instead of driving the body through forces. It needs a Rigidbody on
    // the same object, which main adds before this behaviour.
    void Update() override {
        Transform* t = transform();
        Vec3 p = t->Position();
        afterLastStep = p; // the pose the physics steps of this frame left
        long k = World::Current().Clock().frameCount;
        // The running total is kept here in double and is not read back from the transform, so
        // neither float rounding nor a push from a contact changes the commanded path. At speed 6
        // and 60 frames a second it grows by 0.1 a frame.
        zCommand += speed * frameDt;
        // Computed from the frame number, not from summed time, so no error builds up. With
        // amplitude 2, period 4 and 60 frames a second, frame 60 is a quarter of the period and
        // gives x = 2. The period divides, so it has to be non-zero.
        double x = amplitude * std::sin(2.0 * 3.141592653589793 * static_cast<double>(k) * frameDt / period);
        t->SetPosition({static_cast<float>(x), p.y, static_cast<float>(zCommand)});
        auto* rb = GetComponent<Rigidbody>();
        // Clearing x and z stops velocity gained in contacts from adding to the commanded motion
        // in the next steps. Keeping y lets a fall go on gathering speed from frame to frame.
        rb->SetVelocity({0.0f, rb->Velocity().y, 0.0f});
    }
};

struct BoxParams {
    // Also the index into kNames in main, so a new kind needs a name there and a decision about
    // its tag.
    int kind; // 1 ground, 2 trigger, 3 obstacle (the floor's numbering)
    int id;
    // Centre, then half sizes. Main doubles the half sizes, because the box collider is given full
    // ones.
    double cx, cy, cz, hx, hy, hz;
};

// The values of one variant of the scene file in double; main narrows them to float where it hands
// them to the engine. LoadScene fills every field, so the defaults do not reach a run.
struct SceneParams {
    int frameHz = 60;
    int physicsHz = 50;
    double gravity = 9.8;
    double friction = 1.0;
    double restitution = 0.0;
    double simSeconds = 0.0;
    double radius = 0.3, height = 1.6, mass = 1.0, damping = 0.0;
    double startX = 0, startY = 0, startZ = 0, speed = 0, amplitude = 0, period = 1;
    // Ground pieces first, then triggers, then obstacles. Main keeps pointers to the elements, so
    // the vector must not grow or be reordered once the objects are being built.
    std::vector<BoxParams> boxes;
};

using nlohmann::json;

// Reads a number at a JSON path, with an error naming the file and the path.
double Number(const json& root, const std::string& file, std::initializer_list<const char*> path) {
    const json* node = &root;
    std::string where;
    for (const char* key : path) {
        where += std::string("/") + key;
        // This test has to come before the lookup below: on a const json, the subscript operator
        // requires the key to exist. The error shows the path as far as it was followed, so a
        // missing "runner" is reported as /runner even when /runner/radius was asked for.
        if (!node->is_object() || !node->contains(key)) {
            throw std::runtime_error(file + ": missing key " + where);
        }
        node = &(*node)[key];
    }
    // Integers and fractions both pass; a number written as a string is refused.
    if (!node->is_number()) {
        throw std::runtime_error(file + ": " + where + " must be a number");
    }
    return node->get<double>();
}

// Reads item i of the array at /a/b. A missing a or b throws the JSON library's own exception from
// at(), which main catches as well because it derives from std::exception.
double Element(const json& root, const std::string& file, const char* a, const char* b, size_t i) {
    const json& arr = root.at(a).at(b);
    if (!arr.is_array() || arr.size() <= i || !arr[i].is_number()) {
        throw std::runtime_error(file + ": /" + a + "/" + b + "/" + std::to_string(i) + " must be a number");
    }
    return arr[i].get<double>();
}

// Items i of n along a track of length L: the formula under the file's "layout" key.
void PlaceItems(const json& root, const std::string& file, const char* key, int n, double length, int kind, double hx,
                double hy, double hz, std::vector<BoxParams>& out) {
    double xMin = Number(root, file, {key, "x_min"});
    double xMax = Number(root, file, {key, "x_max"});
    long slots = static_cast<long>(Number(root, file, {key, "x_slots"}));
    long stride = static_cast<long>(Number(root, file, {key, "x_stride"}));
    double zFirst = Number(root, file, {key, "z_first"});
    double zMargin = Number(root, file, {key, "z_last_margin"});
    double y = Number(root, file, {key, "y"});
    // The x formula divides by slots - 1, so a single slot would divide by zero.
    if (slots < 2) {
        throw std::runtime_error(file + ": /" + std::string(key) + "/x_slots must be at least 2");
    }
    for (int i = 0; i < n; ++i) {
        // Steps through evenly spaced x positions, wrapping round at the slot count. With x from
        // -2 to 2, 5 slots and stride 2, items 0 to 4 take slots 0, 2, 4, 1, 3, which is x = -2,
        // 0, 2, -1, 1, and item 5 starts over.
        double x = xMin + (xMax - xMin) * static_cast<double>((static_cast<long>(i) * stride) % slots) /
                              static_cast<double>(slots - 1);
        // Divides the usable stretch into n equal parts and puts each item in the middle of its
        // part. With length 100, z_first 10, margin 10 and n = 4, the items stand at 20, 40, 60
        // and 80. For n = 0 the loop body, and so the division, is not reached.
        double z = zFirst + (i + 0.5) * (length - zFirst - zMargin) / n;
        out.push_back(BoxParams{kind, i, x, y, z, hx, hy, hz});
    }
}

// Reports bad input by throwing; main prints the message and exits with 1.
SceneParams LoadScene(const std::string& file, const std::string& variant) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open scene file " + file);
    }
    json root;
    try {
        root = json::parse(in);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(file + ": not valid JSON (" + e.what() + ")");
    }
    // Checked ahead of the other reads so that a mistyped variant gets its own message. The order
    // of the two tests matters too: root is not const here, and its subscript would insert a null
    // "variants" if the key were absent.
    if (!root.contains("variants") || !root["variants"].contains(variant)) {
        throw std::runtime_error(file + ": no variant '" + variant + "' under /variants");
    }
    SceneParams s;
    s.frameHz = static_cast<int>(Number(root, file, {"frame_hz"}));
    s.physicsHz = static_cast<int>(Number(root, file, {"physics_hz"}));
    // Main divides by both rates to get the frame time and the physics step.
    if (s.frameHz <= 0 || s.physicsHz <= 0) {
        throw std::runtime_error(file + ": /frame_hz and /physics_hz must be positive");
    }
    s.gravity = Number(root, file, {"gravity"});
    s.friction = Number(root, file, {"friction"});
    s.restitution = Number(root, file, {"restitution"});
    s.simSeconds = Number(root, file, {"variants", variant.c_str(), "sim_seconds"});
    s.radius = Number(root, file, {"runner", "radius"});
    s.height = Number(root, file, {"runner", "height"});
    s.mass = Number(root, file, {"runner", "mass"});
    s.damping = Number(root, file, {"runner", "linear_damping"});
    s.startX = Element(root, file, "runner", "start", 0);
    s.startY = Element(root, file, "runner", "start", 1);
    s.startZ = Element(root, file, "runner", "start", 2);
    s.speed = Number(root, file, {"runner", "speed"});
    s.amplitude = Number(root, file, {"runner", "steer_amplitude"});
    s.period = Number(root, file, {"runner", "steer_period"});

    int pieces = static_cast<int>(Number(root, file, {"variants", variant.c_str(), "ground_pieces"}));
    int triggers = static_cast<int>(Number(root, file, {"variants", variant.c_str(), "triggers"}));
    int obstacles = static_cast<int>(Number(root, file, {"variants", variant.c_str(), "obstacles"}));
    double gw = Number(root, file, {"ground", "width"});
    double gt = Number(root, file, {"ground", "thickness"});
    double gl = Number(root, file, {"ground", "length"});
    // The whole track, which the spacing of triggers and obstacles depends on. They therefore
    // spread out when a variant has more ground pieces.
    double length = pieces * gl;
    for (int i = 0; i < pieces; ++i) {
        // The pieces lie end to end from z = 0 with their top faces at y = 0, since the centre is
        // half a thickness below it. With a length of 10, three pieces have centres at z = 5, 15
        // and 25.
        s.boxes.push_back(BoxParams{1, i, 0.0, -gt / 2, (i + 0.5) * gl, gw / 2, gt / 2, gl / 2});
    }
    double ts = Number(root, file, {"trigger", "size"}) / 2;
    PlaceItems(root, file, "trigger", triggers, length, 2, ts, ts, ts, s.boxes);
    PlaceItems(root, file, "obstacle", obstacles, length, 3, Element(root, file, "obstacle", "size", 0) / 2,
               Element(root, file, "obstacle", "size", 1) / 2, Element(root, file, "obstacle", "size", 2) / 2, s.boxes);
    return s;
}

long PeakRssKb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // Linux gives this value in kilobytes, so it is printed without conversion.
    return ru.ru_maxrss;
}

// Goes to stderr, which keeps stdout for the JSON line or the box dump.
void Usage() {
    std::fprintf(stderr,
                 "usage: physics_scene [--scene FILE] [--variant NAME] [--contact-rule engine|file] [--dump-scene]\n"
                 "  --scene FILE          scene parameter file (default: the copy next to this program's source)\n"
                 "  --variant NAME        variant in the file (default: default)\n"
                 "  --contact-rule RULE   engine: count OnCollisionEnter (default); file: count the file's\n"
                 "                        distance <= 0 overlaps from the contact points the engine reports\n"
                 "  --dump-scene          print the boxes built (kind id cx cy cz hx hy hz) and exit\n");
}

} // namespace

// Exits with 2 for bad arguments, 1 for a scene that cannot be loaded and 0 otherwise.
int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    // Taken before anything else, so setup_s includes type registration, argument handling,
    // reading the file and building the scene.
    const auto tStart = Clock::now();
    engine::RegisterModuleTypes();

    std::string scenePath = SR_DEFAULT_SCENE;
    std::string variant = "default";
    bool dump = false;
    bool fileContactRule = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option that needs a value matches only when another argument follows. Given last on
        // the line it falls through to the usage text, and so does a contact rule other than the
        // two names.
        if (a == "--scene" && i + 1 < argc) {
            scenePath = argv[++i];
        } else if (a == "--variant" && i + 1 < argc) {
            variant = argv[++i];
        } else if (a == "--contact-rule" && i + 1 < argc &&
                   (std::string(argv[i + 1]) == "engine" || std::string(argv[i + 1]) == "file")) {
            fileContactRule = std::string(argv[++i]) == "file";
        } else if (a == "--dump-scene") {
            dump = true;
        } else {
            Usage();
            return 2;
        }
    }

    SceneParams params;
    try {
        params = LoadScene(scenePath, variant);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "physics_scene: %s\n", e.what());
        return 1;
    }

    // The scene, from engine objects.
    World world;
    world.Clock().fixedDeltaTime = 1.0f / static_cast<float>(params.physicsHz);
    // The file holds gravity as a positive magnitude; the sign is turned here because y points up.
    Physics::SetGravity({0.0f, static_cast<float>(-params.gravity), 0.0f});
    std::vector<std::pair<const BoxParams*, BoxCollider*>> built;
    built.reserve(params.boxes.size());
    for (const BoxParams& b : params.boxes) {
        // Kinds start at 1, so the first entry only fills index 0.
        static const char* const kNames[] = {"", "Ground", "Trigger", "Obstacle"};
        GameObject* go = world.CreateGameObject(std::string(kNames[b.kind]) + std::to_string(b.id));
        go->SetTag(b.kind == 3 ? "Obstacle" : (b.kind == 2 ? "Pickup" : "Ground"));
        go->transform()->SetPosition({static_cast<float>(b.cx), static_cast<float>(b.cy), static_cast<float>(b.cz)});
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize({static_cast<float>(2 * b.hx), static_cast<float>(2 * b.hy), static_cast<float>(2 * b.hz)});
        box->SetFriction(static_cast<float>(params.friction));
        box->SetBounciness(static_cast<float>(params.restitution));
        if (b.kind == 2) {
            box->SetIsTrigger(true);
            go->AddComponent<TriggerCounter>();
        }
        built.emplace_back(&b, box);
    }
    GameObject* runner = world.CreateGameObject("Runner");
    runner->SetTag("Player");
    runner->transform()->SetPosition(
        {static_cast<float>(params.startX), static_cast<float>(params.startY), static_cast<float>(params.startZ)});
    auto* rb = runner->AddComponent<Rigidbody>();
    rb->SetMass(static_cast<float>(params.mass));
    // The file gives Bullet's damping factor; the engine's drag is the per-step form of it.
    const double fixedDt = 1.0 / params.physicsHz;
    // Bullet scales velocity by (1 - damping)^dt in a step. The drag used here solves 1 + drag *
    // dt = (1 - damping)^-dt, so damping 0.5 at 50 steps a second gives about 0.698. Damping has
    // to stay below 1, where the power becomes infinite.
    rb->SetDrag(params.damping > 0.0 ? static_cast<float>((std::pow(1.0 - params.damping, -fixedDt) - 1.0) / fixedDt)
                                     : 0.0f);
    rb->SetAngularDrag(0.0f);
    // Keeps the capsule upright, so contacts cannot tip it over.
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto* capsule = runner->AddComponent<CapsuleCollider>();
    capsule->SetRadius(static_cast<float>(params.radius));
    capsule->SetHeight(static_cast<float>(params.height));
    capsule->SetFriction(static_cast<float>(params.friction));
    capsule->SetBounciness(static_cast<float>(params.restitution));
    // Just one of the two counters is attached. They write to the same totals, so having both
    // would count contacts twice.
    if (fileContactRule) {
        runner->AddComponent<FileRuleContactCounter>();
    } else {
        runner->AddComponent<ContactCounter>();
    }
    auto* motion = runner->AddComponent<RunnerMotion>();
    // Update overwrites z from this value, so without the start position the runner would jump
    // towards z = 0 in its first frame.
    motion->zCommand = params.startZ;
    motion->speed = params.speed;
    motion->amplitude = params.amplitude;
    motion->period = params.period;
    motion->frameDt = 1.0 / params.frameHz;
    // Makes final_pos the start position if the run has no frames.
    motion->afterLastStep = runner->transform()->Position();

    if (dump) {
        for (auto& [b, box] : built) {
            // The sizes are read back from the colliders, not from the parameters, so the dump
            // shows the boxes as the engine holds them. Extents are half sizes, like hx, hy and
            // hz.
            Bounds bounds = box->GetBounds();
            std::printf("%d %d %.6f %.6f %.6f %.6f %.6f %.6f\n", b->kind, b->id, bounds.center.x, bounds.center.y,
                        bounds.center.z, bounds.extents.x, bounds.extents.y, bounds.extents.z);
        }
        return 0;
    }

    // The frame loop: the engine's own, headless, at the file's frame rate.
    const float frameDt = 1.0f / static_cast<float>(params.frameHz);
    // Rounds because the product can fall just under a whole number: 0.29 s at 100 frames a second
    // comes to slightly less than 29, and truncation would lose a frame.
    const long frames = std::lround(params.simSeconds * params.frameHz);
    // Sized before the clock starts, so storing a sample allocates nothing inside the timed loop.
    std::vector<float> frameUs(static_cast<size_t>(frames));
    const auto tLoop = Clock::now();
    for (long k = 0; k < frames; ++k) {
        const auto f0 = Clock::now();
        world.Frame(frameDt);
        frameUs[static_cast<size_t>(k)] = std::chrono::duration<float, std::micro>(Clock::now() - f0).count();
    }
    const auto tEnd = Clock::now();

    double sum = 0.0;
    for (float f : frameUs) {
        sum += f;
    }
    std::vector<float> sorted = frameUs;
    std::sort(sorted.begin(), sorted.end());
    // An even count averages the two middle samples. For 100, 110, 130 and 500 the median is 120
    // while the mean is 210, so a few slow frames hardly move it.
    double median = sorted.empty()      ? 0.0
                    : sorted.size() % 2 ? sorted[sorted.size() / 2]
                                        : 0.5 * (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]);
    // Takes the sample at 99% of the count without interpolating: index 198 of 200. With few
    // samples this is simply the slowest, index 4 of 5.
    double p99 = sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(0.99 * sorted.size()))];
    auto* physics = world.GetSystem<PhysicsWorld>();
    // The pose recorded at the start of the last Update, before that Update moved the runner on,
    // so it shows where physics left it.
    Vec3 pos = motion->afterLastStep;
    // The arguments must keep the order of the fields in the format string. wall_s is setup_s plus
    // sim_s, since the three share their time points, and the mean is guarded against a run of
    // zero frames.
    std::printf("{\"tool\":\"physics-scene\",\"variant\":\"%s\",\"engine\":\"Shape Runner engine on Bullet %d.%02d "
                "(libbullet, %s)\",\"tuning\":\"%s\","
                "\"frames\":%ld,\"physics_steps\":%lld,"
                "\"trigger_enters\":%ld,\"trigger_exits\":%ld,\"contact_begins\":%ld,\"contact_ends\":%ld,"
                "\"obstacle_contact_begins\":%ld,\"ground_contact_begins\":%ld,"
                "\"wall_s\":%.4f,\"setup_s\":%.4f,\"sim_s\":%.4f,"
                "\"us_per_frame\":%.2f,\"us_per_frame_mean\":%.2f,\"us_per_frame_p99\":%.2f,"
                "\"us_per_frame_stat\":\"median\","
                "\"peak_rss_kb\":%ld,\"final_pos\":[%.3f,%.3f,%.3f]}\n",
                variant.c_str(), btGetVersion() / 100, btGetVersion() % 100, sizeof(btScalar) == 8 ? "double" : "float",
                fileContactRule ? "engine, file contact rule" : "engine", frames,
                static_cast<long long>(physics ? physics->StepCount() : 0), g_counts.triggerEnters,
                g_counts.triggerExits, g_counts.contactBegins, g_counts.contactEnds, g_counts.obstacleBegins,
                g_counts.groundBegins, std::chrono::duration<double>(tEnd - tStart).count(),
                std::chrono::duration<double>(tLoop - tStart).count(),
                std::chrono::duration<double>(tEnd - tLoop).count(), median, frames ? sum / frames : 0.0, p99,
                PeakRssKb(), pos.x, pos.y, pos.z);
    return 0;
}
