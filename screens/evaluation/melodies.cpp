// The melodies that follow the result screens.  The strings rely on the
// music state carried from string to string: the draw tune sets tempo and
// background play in its first string only, and whatever mode the last
// melody left is the mode of the next right-click sound.
#include "screens/evaluation/melodies.h"

#include <cstdint>

#include "platform/platform.h"
#include "screens/evaluation/results.h"

namespace vp {

const std::array<const char*, 14> kWinMelodies = {
    "mft254o3l8eg+al2bp8l8eg+al4bg+eg+l2f+p8l8g+g+f+l4e.l8el4g+bl8bl2al8ag+al4bg+ef+l2e",
    "mfo3t150l30cdcl4agf.p4 l16cl8fl16ffagl8fdl16ddl8gfel16eeeedegl8ff.cfl16ffagl8fdl16ddl8gfel16eeeedegl8ff.p8 ",
    "mfo3t230l8ddl4edg l2g- l8ddl4edal2gl8ddl4 > d < bl8ggl4f + el8 > cc < l4bgal2gp2 ",
    "mfo3t245l4egl2cl4egl2cl4eea.l8gl4fdl2dl4ggggggg.l8gl4gfedl2cp2 ",
    "mfo3t190l4el8e.l16fl4gel8f.l16fl8f>c<l2bl8d.l16dl8del4fl8fgb.l16al8g.l16fl2e",
    "mfo3t245l4a>d<af+daaaabf+d<b>f+f+f+f+ eg+b>c+d<bgl8ddl4ea>c<gf+ddp1",
    "mfo3t245l4cl8ffl4afl2gl8b-agfl4el8gel4cel2fal4cl8ffl4afl2gl8b-agfl4el8gel4cel2f.",
    "mfo3t235p4l4al8aal4aal4b-.b-.l8b-al4gl8ggl4gl8gfl4efgp4l4al8aal4aal2b-l4b-l8aal4ggfel2f.p4",
    "mfo3t125l8dggddeel4dl16eeeel8f+f+l4g p4l8dggddeel4dl16eeeel8f+f+l4gp8",
    "mfo3t180l8ba.l16bl8agf+a>d<f+a.l16bl8agf+el4dg.l16gl8gga.l16al4al16f+f+f+f+l8ef+gbl4>d<l8g.l16gl8gga.l16al4al9f+"
    "f+f+l7ef+g",
    "mfo3t240l4c.l8el4g>c<al8>c<al2gl4f.l8gl4ecl2dl4cp4l4ggffel8gel2dl4ggffel8gel2d",
    "mft140l8o3cde p8 cde p8 efg p8 efg p8 gao2gfeco3gao2gfec",
    "mft245o3l8eg+al2bp8l8eg+al4bg+eg+l2f+p8l8g+g+f+l4e.l8el4g+bl8bl2al8ag+al4bg+ef+l2e",
    "mft240o3l8g.l16gl4gdl8b.l16bl4bgl8gbl4o4d.l8dco3l8bl2al8al8bl4o4cco3l8b.l16al4bgl8gbl4a.l8df+al2g",
};

const std::array<const char*, 6> kLoseMelodies = {
    "mft200o1l6 b p5agfedc",
    "mft220o3l6 b p5agfedc",
    "mft240o2l4 cdefg p8fedc",
    "mft110l11N40N45N47N49N47N44N0N40N45N47N49N47",
    "mfo3l32 t50cecacdcgcfcbcfcdcaceff",
    "Mf T254 o3g p5 l5o2gfedc p3 l4o1c",
};

const std::array<const char*, 5> kDrawTune = {
    "MBT170", "L12P8O2GABO3DCCE", "DDGF+GDO2BG", "ABEO3DCO2BAG", "DGF+L4O2g10",
};

namespace {

// With "all" a random number 1..count other than the last one; with any
// other choice always melody 1.
std::int16_t chooseMelody(const GameState& g, int count, std::int16_t last) {
    return g.settings.melodyChoice == "all" ? pickOtherThan(count, last) : 1;
}

}  // namespace

void playWinMelody(GameState& g) {
    const std::int16_t n = chooseMelody(g, static_cast<int>(kWinMelodies.size()), g.lastWinMelody);
    g.lastWinMelody = n;
    platform::playMusic(kWinMelodies[n - 1]);
}

void playLoseMelody(GameState& g) {
    const std::int16_t n = chooseMelody(g, static_cast<int>(kLoseMelodies.size()), g.lastLoseMelody);
    g.lastLoseMelody = n;
    platform::playMusic(kLoseMelodies[n - 1]);
}

void playDrawTune() {
    for (const char* part : kDrawTune) platform::playMusic(part);
}

}  // namespace vp
