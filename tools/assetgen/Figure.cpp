// The figure model: a skeleton solved from a pose, turned by its yaw, cut into
// parts (far arm, far leg, body, near leg, kilt, blade, near arm), and drawn
// back to front. Each part is a few shaded capsules; where a part lies over
// one drawn before it, a dark line separates them, and the whole silhouette
// gets a one-pixel dark outline. The blade is a bright line with a darker
// edge and no outline, so it stays thin.
#include "assetgen/Figure.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace assetgen {

namespace {

constexpr float pi = 3.14159265f;

struct V3 {
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }

// The direction of an absolute angle in the figure's own plane.
V3 dir(float degrees) {
    const float r = degrees * pi / 180;
    return {std::sin(r), std::cos(r), 0};
}
V3 side(float z) { return {0, 0, z}; }

// A half-plane that keeps a shape's pixels on one side: n.x*x + n.y*y < c.
struct Clip {
    float nx = 0, ny = 0, c = 0;
};

// A half-plane through a point of the figure, resolved once the figure is
// placed: keeps the pixels with n.x*(x - p.x) + n.y*(y - p.y) < offset.
struct Cut {
    float nx = 0, ny = 0;
    V3 anchor;
    float offset = 0;
};

struct Capsule {
    V3 a, b;
    float ra, rb;
    Shade shade;
    std::optional<Cut> clip;
};

// A dot of one ink (an eye, a mouth), placed after its part.
struct Mark {
    V3 at;
    Ink ink;
    bool onlyIfFacing = false;  // drawn only on the side of the head that faces the viewer
    V3 headCentre;
};

struct Part {
    float depth = 0;          // larger is nearer the viewer
    bool separated = true;    // a dark line where it covers earlier parts
    std::vector<Capsule> capsules;
    std::vector<Mark> marks;
    bool isBlade = false;
    V3 bladeFrom, bladeTo;    // for the blade part
};

// The figure's view: turned by the yaw about the upright line through the hips.
struct View {
    float pivotX, cosYaw, sinYaw, dx = 0, dy = 0;
    Point project(V3 p) const {
        const float rx = p.x - pivotX;
        return {pivotX + rx * cosYaw - p.z * sinYaw + dx, p.y + dy};
    }
    float depth(V3 p) const { return (p.x - pivotX) * sinYaw + p.z * cosYaw; }
};

// The canvas under construction: the picture plus a mask of blade pixels,
// which take no outline.
struct Canvas {
    Picture& picture;
    std::vector<std::uint8_t> bladeMask;
    explicit Canvas(Picture& p) : picture(p), bladeMask(p.pixels.size(), 0) {}
    bool opaque(int x, int y) const { return picture.inside(x, y) && picture.at(x, y) != clearInk; }
    bool blade(int x, int y) const { return bladeMask[static_cast<std::size_t>(y * picture.width + x)] != 0; }
    void put(int x, int y, Ink ink, bool isBlade = false) {
        if (!picture.inside(x, y)) return;
        picture.at(x, y) = ink;
        bladeMask[static_cast<std::size_t>(y * picture.width + x)] = isBlade ? 1 : 0;
    }
};

// The common light comes from above and ahead of the figure, so the face
// and chest catch it.
constexpr float lightX = 0.5f, lightY = -0.62f, lightZ = 0.6f;

Ink shadeAt(float nx, float ny, const Shade& s) {
    const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
    const float lit = nx * lightX + ny * lightY + nz * lightZ;
    if (lit > 0.74f) return s.light;
    if (lit > 0.2f) return s.mid;
    return s.dark;
}

// Calls visit(x, y, nx, ny) for every pixel centre inside the capsule.
template <typename Visit>
void forCapsulePixels(const Picture& pic, Point a, Point b, float ra, float rb, const std::optional<Clip>& clip,
                      Visit visit) {
    const float r = std::max(ra, rb);
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - r)));
    const int x1 = std::min(pic.width - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + r)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - r)));
    const int y1 = std::min(pic.height - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + r)));
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float len2 = ex * ex + ey * ey;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            if (clip && clip->nx * px + clip->ny * py >= clip->c) continue;
            float t = len2 > 0 ? ((px - a.x) * ex + (py - a.y) * ey) / len2 : 0;
            t = std::clamp(t, 0.0f, 1.0f);
            const float cx = a.x + ex * t, cy = a.y + ey * t;
            const float rad = ra + (rb - ra) * t;
            const float dx = px - cx, dy = py - cy;
            if (dx * dx + dy * dy > rad * rad) continue;
            visit(x, y, dx / rad, dy / rad);
        }
    }
}

// The far hand's elbow, reaching from the shoulder to the hand on the grip.
V3 reach(V3 shoulder, V3 hand, float upper, float fore, bool elbowUp) {
    const float dx = hand.x - shoulder.x, dy = hand.y - shoulder.y;
    float d = std::sqrt(dx * dx + dy * dy);
    d = std::clamp(d, std::fabs(upper - fore) + 0.01f, upper + fore - 0.01f);
    const float base = std::atan2(dy, dx);
    const float bend = std::acos(std::clamp((upper * upper + d * d - fore * fore) / (2 * upper * d), -1.0f, 1.0f));
    const float e1 = base + bend, e2 = base - bend;
    const V3 c1{shoulder.x + upper * std::cos(e1), shoulder.y + upper * std::sin(e1), shoulder.z};
    const V3 c2{shoulder.x + upper * std::cos(e2), shoulder.y + upper * std::sin(e2), shoulder.z};
    const bool firstLower = c1.y > c2.y;
    return (firstLower != elbowUp) ? c1 : c2;
}

// The skeleton of one pose, in the figure's own space (x forward, y down,
// z toward the viewer).
struct Skeleton {
    V3 hips, shoulders, neckTop, head;
    V3 nearShoulder, nearElbow, nearHand, farShoulder, farElbow, farHand;
    V3 nearHip, nearKnee, nearAnkle, nearToe, farHip, farKnee, farAnkle, farToe;
    V3 bladeDir;
};

// The pose with the whole figure turned clockwise by its spin: every
// absolute angle turns with it.
Pose unspun(const Pose& pose) {
    Pose p = pose;
    for (float* angle : {&p.torso, &p.head, &p.nearUpper, &p.nearFore, &p.farUpper, &p.farFore, &p.nearThigh,
                         &p.nearShin, &p.farThigh, &p.farShin, &p.blade})
        *angle -= pose.spin;
    p.spin = 0;
    return p;
}

// A spun figure turns about the middle of hips, shoulders and knee, which
// then stands where the pose puts the hips.
void centreSpun(Skeleton& s, float x) {
    const float dx = x - (s.hips.x + s.shoulders.x + s.nearKnee.x) / 3;
    for (V3* p : {&s.hips, &s.shoulders, &s.neckTop, &s.head, &s.nearShoulder, &s.nearElbow, &s.nearHand,
                  &s.farShoulder, &s.farElbow, &s.farHand, &s.nearHip, &s.nearKnee, &s.nearAnkle, &s.nearToe,
                  &s.farHip, &s.farKnee, &s.farAnkle, &s.farToe})
        p->x += dx;
}

Skeleton solve(const Pose& pose, const Build& b) {
    Skeleton s;
    const float k = b.scale;
    s.hips = {pose.hipX, pose.hipY, 0};
    const V3 up = dir(pose.torso);
    s.shoulders = s.hips + up * (b.torso * k);
    s.neckTop = s.shoulders + dir(pose.head) * (b.neck * k);
    s.head = s.neckTop + dir(pose.head) * (b.headRadius * 0.85f * k);

    const V3 shoulderJoint = s.shoulders - up * (2.2f * k);
    s.nearShoulder = shoulderJoint + side(b.shoulderWidth * k);
    s.farShoulder = shoulderJoint + side(-b.shoulderWidth * k);
    s.nearElbow = s.nearShoulder + dir(pose.nearUpper) * (b.upperArm * k);
    s.nearHand = s.nearElbow + dir(pose.nearFore) * (b.foreArm * k);
    s.bladeDir = dir(pose.blade);
    if (pose.flags & farArmFree) {
        s.farElbow = s.farShoulder + dir(pose.farUpper) * (b.upperArm * k);
        s.farHand = s.farElbow + dir(pose.farFore) * (b.foreArm * k);
    } else {
        s.farHand = s.nearHand - s.bladeDir * (2.8f * k);
        s.farHand.z = s.farShoulder.z;
        s.farElbow = reach(s.farShoulder, s.farHand, b.upperArm * k, b.foreArm * k, (pose.flags & bendUp) != 0);
    }

    s.nearHip = s.hips + side(b.hipWidth * k);
    s.farHip = s.hips + side(-b.hipWidth * k);
    s.nearKnee = s.nearHip + dir(pose.nearThigh) * (b.thigh * k);
    s.nearAnkle = s.nearKnee + dir(pose.nearShin) * (b.shin * k);
    s.nearToe = s.nearAnkle + dir(pose.nearShin + 90) * (b.foot * k);
    s.farKnee = s.farHip + dir(pose.farThigh) * (b.thigh * k);
    s.farAnkle = s.farKnee + dir(pose.farShin) * (b.shin * k);
    s.farToe = s.farAnkle + dir(pose.farShin + 90) * (b.foot * k);
    return s;
}

Shade darker(const Shade& s) { return {s.dark, s.dark, s.mid}; }

Capsule cap(V3 a, V3 b, float ra, float rb, Shade shade) { return {a, b, ra, rb, shade, std::nullopt}; }

void addArm(Part& part, V3 shoulder, V3 elbow, V3 hand, const Look& look, const Build& b, bool far) {
    const float k = b.scale;
    const Shade arm = far ? darker(look.arms) : look.arms;
    const Shade skin = far ? darker(look.skin) : look.skin;
    part.capsules.push_back(cap(shoulder, elbow, b.upperArmRadius * k, b.foreArmRadius * 1.05f * k, arm));
    part.capsules.push_back(cap(elbow, hand, b.foreArmRadius * k, b.foreArmRadius * 0.9f * k, skin));
    part.capsules.push_back(cap(hand, hand, b.handRadius * k, b.handRadius * k, skin));
    if (look.shoulderPlate) {
        const Shade plate = far ? darker(look.steel) : look.steel;
        part.capsules.push_back(cap(shoulder + V3{0, -0.6f * k, 0}, shoulder + V3{0, 1.2f * k, 0}, 2.9f * k, 2.6f * k, plate));
    }
}

void addLeg(Part& part, V3 hip, V3 knee, V3 ankle, V3 toe, const Look& look, const Build& b, bool far) {
    const float k = b.scale;
    const Shade legs = far ? darker(look.legs) : look.legs;
    const Shade boots = far ? darker(look.boots) : look.boots;
    part.capsules.push_back(cap(hip, knee, b.thighRadius * k, b.shinRadius * 1.1f * k, legs));
    // The boot reaches from mid-shin to the ankle; the foot points forward.
    const V3 bootTop = knee + (ankle - knee) * 0.35f;
    part.capsules.push_back(cap(knee, bootTop, b.shinRadius * 1.05f * k, b.shinRadius * k, legs));
    part.capsules.push_back(cap(bootTop, ankle, b.shinRadius * 1.15f * k, b.shinRadius * k, boots));
    part.capsules.push_back(cap(ankle, toe, b.footRadius * 1.1f * k, b.footRadius * k, boots));
}

void addHead(std::vector<Part>& parts, const Skeleton& s, const Pose& pose, const Look& look, const Build& b,
             const View& view) {
    const float k = b.scale;
    const float r = b.headRadius * k;
    const V3 fwd = dir(pose.head - 90);  // the way the face looks
    const V3 up = dir(pose.head);
    const V3 c = s.head;
    const float faceDepth = view.depth(c);

    Part hairBack;  // hair behind the head: the mane, the hood, the veil
    hairBack.depth = faceDepth - 0.2f;
    hairBack.separated = false;
    Part face;
    face.depth = faceDepth;
    face.separated = false;
    Part hairTop;   // hair over the top of the head
    hairTop.separated = false;

    switch (look.hair_) {
    case Look::Hair::longMane:
        hairBack.capsules.push_back(cap(c - fwd * (1.2f * k) + up * (0.8f * k), c - fwd * (3.2f * k) - up * (6.5f * k),
                                        r * 0.95f, r * 0.55f, look.hair));
        break;
    case Look::Hair::crop:
        hairBack.capsules.push_back(cap(c - fwd * (2.6f * k) + up * (1.6f * k), c - fwd * (4.3f * k) - up * (1.5f * k),
                                        1.8f * k, 1.3f * k, look.hair));
        break;
    case Look::Hair::hood:
        hairBack.capsules.push_back(cap(c - fwd * (0.8f * k) + up * (0.6f * k), c - fwd * (2.5f * k) - up * (7 * k),
                                        r * 1.25f, r * 1.05f, look.hair));
        break;
    case Look::Hair::veil:
        hairBack.capsules.push_back(cap(c - fwd * (1.0f * k) + up * (0.8f * k), c - fwd * (2.6f * k) - up * (9 * k),
                                        r * 1.0f, r * 0.8f, look.hair));
        break;
    case Look::Hair::cap:
        break;
    }

    face.capsules.push_back(cap(c, c, r, r, look.skin));
    // Jaw and nose: the profile juts forward and down.
    face.capsules.push_back(cap(c + fwd * (1.0f * k) - up * (0.5f * k), c + fwd * (3.0f * k) - up * (2.1f * k), 2.3f * k, 1.6f * k, look.skin));
    if (look.beard)
        face.capsules.push_back(cap(c + fwd * (0.6f * k) - up * (2.9f * k), c + fwd * (2.6f * k) - up * (3.3f * k), 1.7f * k,
                                    1.5f * k, look.hair));

    // Hair over the crown: the top of a sphere set back on the head, cut at
    // the hairline; a pointed cap or a hood's rim instead for those looks.
    const Point pc = view.project(c);
    const float faceWay = view.project(c + fwd).x - pc.x;  // 1 in profile, 0 facing the viewer
    const V3 crown = c - fwd * (1.4f * k) + up * (1.1f * k);
    switch (look.hair_) {
    case Look::Hair::cap:
        hairTop.capsules.push_back(cap(c + up * (1.5f * k), c + up * (8.5f * k) - fwd * (3.5f * k), r * 1.1f, 1.2f * k, look.hair));
        break;
    case Look::Hair::hood: {
        Capsule rim = cap(c - fwd * (0.4f * k) + up * (0.5f * k), c, r * 1.18f, r * 1.1f, look.hair);
        rim.clip = Cut{0, 1, c, -1.6f * k};
        hairTop.capsules.push_back(rim);
        break;
    }
    default: {
        Capsule top = cap(crown, crown, r * 0.95f, r * 0.95f, look.hair);
        const float nx = 0.7f * faceWay, ny = 1;
        top.clip = Cut{nx, ny, c, -1.6f * k};
        hairTop.capsules.push_back(top);
        break;
    }
    }
    hairTop.depth = faceDepth + 0.01f;
    // Seen from behind, the hair covers the whole head.
    if (view.depth(c + fwd) - view.depth(c) < -0.5f)
        hairTop.capsules.push_back(cap(c - fwd * (0.5f * k), c - fwd * (0.5f * k), r * 1.02f, r * 1.02f, look.hair));

    // Eyes: one dot on each side of the nose, drawn when it faces the viewer.
    for (float z : {-1.6f, 1.6f}) {
        const V3 eye = c + fwd * (2.4f * k) + up * (0.2f * k) + side(z * k);
        face.marks.push_back({eye, (pose.flags & eyesShut) ? look.skin.dark : look.eye, true, c});
    }
    if (pose.flags & mouthOpen) face.marks.push_back({c + fwd * (3.0f * k) - up * (2.6f * k), K, true, c});

    parts.push_back(std::move(hairBack));
    parts.push_back(std::move(face));
    if (!hairTop.capsules.empty()) parts.push_back(std::move(hairTop));
}

std::optional<Clip> resolve(const std::optional<Cut>& cut, const View& view) {
    if (!cut) return std::nullopt;
    const Point a = view.project(cut->anchor);
    return Clip{cut->nx, cut->ny, cut->nx * a.x + cut->ny * a.y + cut->offset};
}

// Paints one part: its separating line first, then its shaded capsules.
void paint(Canvas& canvas, const Part& part, const View& view) {
    Picture& pic = canvas.picture;
    if (part.isBlade) {
        const Point a = view.project(part.bladeFrom), b = view.project(part.bladeTo);
        const float ex = b.x - a.x, ey = b.y - a.y;
        const int steps = std::max(1, static_cast<int>(std::round(std::max(std::fabs(ex), std::fabs(ey)))));
        const bool flat = std::fabs(ex) >= std::fabs(ey);
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const int x = static_cast<int>(std::floor(a.x + ex * t));
            const int y = static_cast<int>(std::floor(a.y + ey * t));
            const bool tip = i >= steps - 1;
            canvas.put(x, y, tip ? M2 : W, true);
            if (!tip) {
                if (flat) canvas.put(x, y + 1, M1, true);
                else canvas.put(x + 1, y, M1, true);
            }
        }
        return;
    }
    if (part.separated) {
        std::vector<std::uint8_t> mask(pic.pixels.size(), 0);
        for (const Capsule& c : part.capsules)
            forCapsulePixels(pic, view.project(c.a), view.project(c.b), c.ra, c.rb, resolve(c.clip, view),
                             [&](int x, int y, float, float) { mask[static_cast<std::size_t>(y * pic.width + x)] = 1; });
        auto inMask = [&](int x, int y) { return pic.inside(x, y) && mask[static_cast<std::size_t>(y * pic.width + x)]; };
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x)
                if (!inMask(x, y) && canvas.opaque(x, y) && !canvas.blade(x, y) &&
                    (inMask(x - 1, y) || inMask(x + 1, y) || inMask(x, y - 1) || inMask(x, y + 1)))
                    canvas.put(x, y, K);
    }
    for (const Capsule& c : part.capsules)
        forCapsulePixels(pic, view.project(c.a), view.project(c.b), c.ra, c.rb, resolve(c.clip, view),
                         [&](int x, int y, float nx, float ny) { canvas.put(x, y, shadeAt(nx, ny, c.shade)); });
    for (const Mark& m : part.marks) {
        if (m.onlyIfFacing && view.depth(m.at) < view.depth(m.headCentre) + 0.3f) continue;
        const Point p = view.project(m.at);
        canvas.put(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), m.ink);
    }
}

float lowestPoint(const std::vector<Part>& parts, const View& view) {
    float lowest = -1e9f;
    for (const Part& part : parts) {
        if (part.isBlade) continue;
        for (const Capsule& c : part.capsules)
            lowest = std::max({lowest, view.project(c.a).y + c.ra, view.project(c.b).y + c.rb});
    }
    return lowest;
}

}  // namespace

void drawSeveredHead(Picture& picture, Point centre, float angle, const Look& look) {
    Build build;
    Pose pose;
    pose.hipX = centre.x;
    pose.head = angle;
    View view{centre.x, 1, 0};
    Skeleton s;
    s.head = {centre.x, centre.y, 0};
    std::vector<Part> parts;
    const V3 up = dir(angle);
    const V3 across = dir(angle + 90);
    // The cut neck: a short stub of skin ending in a wide red wound.
    Part stump;
    stump.depth = -1;
    stump.capsules.push_back(cap(s.head - up * 3.0f, s.head - up * 4.6f, 2.4f, 2.3f, look.skin));
    stump.capsules.push_back(cap(s.head - up * 5.4f - across * 1.4f, s.head - up * 5.4f + across * 1.4f, 1.5f, 1.5f,
                                 Shade{A1, R, R}));
    parts.push_back(stump);
    pose.flags = mouthOpen;
    addHead(parts, s, pose, look, build, view);
    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.depth < b.depth; });
    Canvas canvas(picture);
    for (const Part& part : parts) paint(canvas, part, view);
    outline(picture);
}

Picture clearPicture(int width, int height) {
    Picture p(width, height, inkPalette(), clearInk);
    p.transparent = clearInk;
    return p;
}

void shadedCapsule(Picture& picture, Point a, Point b, float ra, float rb, Shade shade) {
    forCapsulePixels(picture, a, b, ra, rb, std::nullopt,
                     [&](int x, int y, float nx, float ny) { picture.at(x, y) = shadeAt(nx, ny, shade); });
}

void outline(Picture& picture, Ink ink) {
    const Picture before = picture;
    auto solid = [&](int x, int y) { return before.inside(x, y) && before.at(x, y) != clearInk; };
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (!solid(x, y) && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)))
                picture.at(x, y) = ink;
}

Landmarks drawFigure(Picture& picture, const Pose& asGiven, const Look& look, const Build& build, float originX,
                     float originY) {
    const Pose pose = unspun(asGiven);
    Skeleton s = solve(pose, build);
    if (asGiven.spin != 0) centreSpun(s, pose.hipX);
    const float k = build.scale;
    const float yaw = pose.yaw * pi / 180;
    View view{pose.hipX, std::cos(yaw), std::sin(yaw)};

    std::vector<Part> parts;

    // Far arm and far leg, in the darker shades of the side turned away.
    Part farArm;
    farArm.depth = view.depth(s.farShoulder);
    addArm(farArm, s.farShoulder, s.farElbow, s.farHand, look, build, true);
    Part farLeg;
    farLeg.depth = view.depth(s.farHip) - 0.1f;
    if (!look.robe) addLeg(farLeg, s.farHip, s.farKnee, s.farAnkle, s.farToe, look, build, true);

    // The body: hips, chest and neck in one piece.
    Part body;
    body.depth = 0;
    const V3 up = s.shoulders - s.hips;
    const V3 waist = s.hips + up * 0.45f;
    const V3 chestTop = s.shoulders - up * 0.08f;
    for (float z : {-1.6f, 1.6f}) {
        body.capsules.push_back(cap(s.hips + side(z * k), waist + side(z * k), build.hipRadius * k, build.hipRadius * 0.95f * k, look.hips));
        body.capsules.push_back(cap(waist + side(z * k), chestTop + side(z * k), build.hipRadius * 0.95f * k, build.chestRadius * k, look.chest));
    }
    if (!(pose.flags & headless))
        body.capsules.push_back(cap(s.shoulders, s.neckTop, 2.2f * k, 2.0f * k, look.skin));
    // The belt across the hips.
    const V3 beltAt = s.hips + up * 0.16f;
    const V3 ahead = dir(pose.torso - 90);
    body.capsules.push_back(cap(beltAt - ahead * (build.hipRadius * k), beltAt + ahead * (build.hipRadius * k), 1.3f * k, 1.3f * k, look.belt));
    body.capsules.push_back(cap(beltAt + side(-2.6f * k), beltAt + side(2.6f * k), 1.3f * k, 1.3f * k, look.belt));

    Part nearLeg;
    nearLeg.depth = view.depth(s.nearHip) + 0.1f;
    if (!look.robe) addLeg(nearLeg, s.nearHip, s.nearKnee, s.nearAnkle, s.nearToe, look, build, false);

    // A robe falls from the waist to the ground over both legs.
    Part robe;
    robe.depth = nearLeg.depth + 0.05f;
    if (look.robe) {
        const V3 hem = s.hips + V3{0.5f * k, 27 * k, 0};
        for (float z : {-2.5f, 2.5f})
            robe.capsules.push_back(cap(waist + side(z * k), hem + side(z * k), build.hipRadius * k, 7.5f * k, look.legs));
    }

    Part nearArm;
    nearArm.depth = view.depth(s.nearShoulder) + 0.3f;
    addArm(nearArm, s.nearShoulder, s.nearElbow, s.nearHand, look, build, false);

    // The blade in the hands: grip and guard outlined like the body, the
    // blade itself a bright line.
    Part hilt, blade;
    const bool carries = (look.blade || look.staff) && !(pose.flags & noBlade);
    if (carries) {
        float depth = view.depth(s.nearHand) - 0.2f;
        if (pose.flags & bladeBehind) depth = std::min(farArm.depth, view.depth(s.farHand)) - 0.5f;
        if (pose.flags & bladeLow) depth = nearLeg.depth - 0.05f;
        hilt.depth = depth;
        blade.depth = depth + 0.01f;
        blade.isBlade = true;
        const V3 d = s.bladeDir;
        const V3 hand = s.nearHand;
        if (look.staff) {
            hilt.capsules.push_back(cap(hand - d * (22 * k), hand + d * (12 * k), 1.1f * k, 1.1f * k, look.belt));
            hilt.capsules.push_back(cap(hand + d * (13.5f * k), hand + d * (13.5f * k), 2.2f * k, 2.2f * k, Shade{R, R, P}));
        } else {
            const V3 guard = hand + d * (2.6f * k);
            const V3 across = dir(pose.blade + 90);
            hilt.capsules.push_back(cap(hand - d * (build.gripLength * k), guard, 1.1f * k, 1.1f * k, look.belt));
            hilt.capsules.push_back(cap(hand - d * (build.gripLength * k + 0.5f), hand - d * (build.gripLength * k + 0.5f),
                                        1.1f * k, 1.1f * k, look.steel));
            hilt.capsules.push_back(cap(guard - across * (build.guardHalf * k), guard + across * (build.guardHalf * k), 1.1f * k,
                                        1.1f * k, look.steel));
            blade.bladeFrom = guard + d * (1.2f * k);
            blade.bladeTo = guard + d * (build.bladeLength * k);
        }
    }

    parts.push_back(std::move(farArm));
    parts.push_back(std::move(farLeg));
    if (carries && (pose.flags & bladeBehind)) {
        parts.push_back(hilt);
        if (!look.staff) parts.push_back(blade);
    }
    parts.push_back(std::move(body));
    if (pose.flags & headless) {
        Part stump;
        stump.depth = 0.05f;
        stump.separated = true;
        // The neck stands clear of the shoulders and ends in a flat red cut.
        const V3 neckUp = dir(pose.torso);
        const V3 across = dir(pose.torso + 90);
        const V3 top = s.shoulders + neckUp * (5.6f * k);
        stump.capsules.push_back(cap(s.shoulders, top, 2.4f * k, 2.3f * k, look.skin));
        stump.capsules.push_back(cap(top - across * (1.3f * k), top + across * (1.3f * k), 1.4f * k, 1.4f * k, Shade{R, R, R}));
        parts.push_back(std::move(stump));
    } else {
        addHead(parts, s, pose, look, build, view);
    }
    parts.push_back(std::move(nearLeg));
    if (look.robe) parts.push_back(std::move(robe));
    if (carries && !(pose.flags & bladeBehind)) {
        parts.push_back(hilt);
        if (!look.staff) parts.push_back(blade);
    }
    parts.push_back(std::move(nearArm));

    std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.depth < b.depth; });

    // Stand on the ground unless told otherwise.
    view.dx = originX;
    view.dy = originY;
    if (!(pose.flags & ungrounded)) view.dy += (static_cast<float>(picture.height) - 1 - pose.lift) - lowestPoint(parts, view);

    Canvas canvas(picture);
    for (const Part& part : parts) paint(canvas, part, view);

    // The silhouette's outline; the blade keeps its own edge.
    const Picture before = picture;
    auto solid = [&](int x, int y) {
        return before.inside(x, y) && before.at(x, y) != clearInk && !canvas.blade(x, y);
    };
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (before.at(x, y) == clearInk && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)))
                picture.at(x, y) = K;

    // The blade's motion, behind the figure: faint blades on clear pixels
    // only, so no outline reaches them; a whirl's near half passes in front.
    const float reachOfTip = 2.6f * k + build.bladeLength * k;
    for (int b = 0; carries && b < asGiven.trailBlades; ++b) {
        const float share = static_cast<float>(b + 1) / static_cast<float>(asGiven.trailBlades + 1);
        const V3 d = dir(asGiven.trailFrom + (asGiven.blade - asGiven.trailFrom) * (1 - share) - asGiven.spin);
        for (float r = 4; r <= reachOfTip; r += 0.5f) {
            const Point at = view.project(s.nearHand + d * r);
            const int x = static_cast<int>(std::floor(at.x)), y = static_cast<int>(std::floor(at.y));
            if (picture.inside(x, y) && picture.at(x, y) == clearInk) picture.at(x, y) = M1;
        }
    }
    if (carries && asGiven.whirl) {
        const Point tip = view.project(s.nearHand + s.bladeDir * reachOfTip);
        const Point neck = view.project(s.shoulders);
        const float across = std::max(16.0f, std::fabs(tip.x - neck.x));
        for (int step = 0; step < 144; ++step) {
            const float a = static_cast<float>(step) * 2.5f * pi / 180;
            const int x = static_cast<int>(std::floor(neck.x + std::cos(a) * across));
            const int y = static_cast<int>(std::floor(tip.y + std::sin(a) * 2.5f));
            const bool inFront = std::sin(a) > 0;
            if (picture.inside(x, y) && (inFront || picture.at(x, y) == clearInk)) picture.at(x, y) = inFront ? M2 : M1;
        }
    }

    Landmarks marks;
    marks.bladeTip = view.project(s.nearHand + s.bladeDir * reachOfTip);
    marks.neck = view.project(s.shoulders);
    marks.head = view.project(s.head);
    marks.hips = view.project(s.hips);
    marks.top = picture.height;
    marks.bottom = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) != clearInk) {
                marks.top = std::min(marks.top, y);
                marks.bottom = std::max(marks.bottom, y);
            }
    return marks;
}

}  // namespace assetgen
