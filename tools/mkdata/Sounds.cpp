// The sound effects, synthesized: envelopes, filtered noise, FM and pitch sweeps.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "Art.h"
#include "Audio.h"

namespace mk {

namespace {

using Wave = std::vector<double>;

// Frequency sweeps exponentially from f0 to f1; amplitude decays with time constant `decay`.
void AddTone(Wave& w, double start, double len, double f0, double f1, double amp, double decay,
             std::function<double(double)> shape = [](double ph) { return std::sin(ph); }) {
    double ph = 0;
    size_t s0 = size_t(start * kSampleRate), n = size_t(len * kSampleRate);
    if (w.size() < s0 + n) w.resize(s0 + n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kSampleRate, k = double(i) / n;
        double f = f0 * std::pow(f1 / f0, k);
        ph += 2 * M_PI * f / kSampleRate;
        double env = amp * std::exp(-t / decay) * std::min(1.0, t / 0.003);
        w[s0 + i] += env * shape(ph);
    }
}

// FM bell: carrier f, modulator at ratio, index decaying with the amplitude.
void AddBell(Wave& w, double start, double len, double f, double ratio, double index, double amp, double decay) {
    size_t s0 = size_t(start * kSampleRate), n = size_t(len * kSampleRate);
    if (w.size() < s0 + n) w.resize(s0 + n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kSampleRate, env = std::exp(-t / decay);
        double mod = index * env * std::sin(2 * M_PI * f * ratio * t);
        w[s0 + i] += amp * env * std::min(1.0, t / 0.002) * std::sin(2 * M_PI * f * t + mod);
    }
}

// Noise through a resonant band-pass whose centre sweeps from c0 to c1.
void AddNoise(Wave& w, double start, double len, double c0, double c1, double q, double amp, double decay, uint64_t seed) {
    Rng rng(seed);
    size_t s0 = size_t(start * kSampleRate), n = size_t(len * kSampleRate);
    if (w.size() < s0 + n) w.resize(s0 + n, 0.0);
    double lp = 0, bp = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kSampleRate, k = double(i) / n;
        double fc = c0 * std::pow(c1 / c0, k);
        double f = 2 * std::sin(M_PI * std::min(fc, kSampleRate / 6.0) / kSampleRate);
        double in = rng.Range(-1, 1);
        lp += f * bp;
        double hp = in - lp - bp / q;
        bp += f * hp;
        w[s0 + i] += amp * std::exp(-t / decay) * std::min(1.0, t / 0.002) * bp;
    }
}

double Square(double ph) { return std::sin(ph) + std::sin(3 * ph) / 3 + std::sin(5 * ph) / 5; }
double Tri(double ph) { return std::asin(std::sin(ph)) * 2 / M_PI; }

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

Wave Make(int number) {
    Wave w;
    switch (number) {
        case 1:  // wall: a short wooden tock
            AddTone(w, 0, 0.07, 1100, 800, 0.8, 0.018);
            AddNoise(w, 0, 0.03, 3000, 2000, 2, 0.4, 0.006, 1);
            break;
        case 2:  // explosive brick: a blast of falling noise
            AddNoise(w, 0, 0.55, 1800, 120, 0.8, 1.0, 0.15, 2);
            AddTone(w, 0, 0.35, 120, 40, 0.7, 0.1);
            break;
        case 3:  // paddle: a soft boing
            AddTone(w, 0, 0.14, 520, 330, 0.8, 0.05, Tri);
            AddTone(w, 0, 0.05, 1600, 1400, 0.2, 0.01);
            break;
        case 4:  // plain brick: a bright ping
            AddBell(w, 0, 0.22, 1318, 2.0, 1.5, 0.7, 0.06);
            break;
        case 5:  // paddle grows: rising sweep
            AddTone(w, 0, 0.32, 300, 1000, 0.45, 1.0, Square);
            break;
        case 6:  // paddle shrinks: falling sweep
            AddTone(w, 0, 0.32, 1000, 280, 0.45, 1.0, Square);
            break;
        case 7:  // two-hit brick, first hit: metallic clang that starts it shimmering
            AddBell(w, 0, 0.35, 740, 1.41, 3, 0.6, 0.09);
            AddBell(w, 0.0, 0.35, 1110, 2.76, 1, 0.3, 0.07);
            break;
        case 8:  // ball lost: a sad falling wah
            for (int k = 0; k < 3; ++k) AddTone(w, k * 0.16, 0.2, Note(-2 - 3 * k), Note(-4 - 3 * k), 0.5, 0.12, Tri);
            AddTone(w, 0.48, 0.45, Note(-11), Note(-24), 0.5, 0.25, Tri);
            break;
        case 9:  // animated brick destroyed: crystal ping up a fifth
            AddBell(w, 0, 0.2, 1760, 3.0, 1.2, 0.5, 0.05);
            AddBell(w, 0.06, 0.2, 2637, 3.0, 1.0, 0.4, 0.05);
            break;
        case 10:  // steel brick: a clank of inharmonic partials
            for (double p : {1.0, 2.32, 4.25, 6.63}) AddTone(w, 0, 0.25, 420 * p, 410 * p, 0.35 / p, 0.05);
            AddNoise(w, 0, 0.05, 5000, 3000, 3, 0.4, 0.01, 10);
            break;
        case 11:  // gun: a laser pew
            AddTone(w, 0, 0.16, 2200, 350, 0.5, 0.08, Square);
            break;
        case 12:  // bonus caught: a quick major arpeggio
        {
            const int arpeggio[] = {3, 7, 10, 15};
            for (int k = 0; k < 4; ++k) AddTone(w, k * 0.055, 0.12, Note(arpeggio[k]), Note(arpeggio[k]), 0.4, 0.06, Square);
            break;
        }
        case 13:  // glass brick: a tink with a sparkle of noise
            AddBell(w, 0, 0.18, 2600, 1.5, 0.8, 0.5, 0.04);
            AddNoise(w, 0, 0.08, 7000, 6000, 4, 0.3, 0.02, 13);
            break;
        case 14:  // stone and armour: a dull thud
            AddNoise(w, 0, 0.18, 900, 300, 1.2, 0.9, 0.04, 14);
            AddTone(w, 0, 0.15, 180, 110, 0.7, 0.04);
            break;
        case 15:  // crystal and revealed bricks: a two-note chime
            AddBell(w, 0, 0.3, 1568, 2.0, 1.2, 0.45, 0.08);
            AddBell(w, 0.07, 0.3, 2093, 2.0, 1.2, 0.4, 0.08);
            break;
        case 16:  // next level: a short fanfare
        {
            const int fanfare[] = {-9, -5, -2, 3};
            for (int k = 0; k < 4; ++k) {
                int n = fanfare[k];
                double len = k == 3 ? 0.6 : 0.13;
                AddTone(w, k * 0.13, len, Note(n), Note(n), 0.35, k == 3 ? 0.35 : 0.12, Square);
                AddTone(w, k * 0.13, len, Note(n + 12), Note(n + 12), 0.12, k == 3 ? 0.3 : 0.1);
            }
            break;
        }
        case 17:  // hidden brick revealed: a magic rising shimmer
            for (int k = 0; k < 8; ++k) AddBell(w, k * 0.045, 0.25, Note(12 + 2 * k), 2.0, 0.7, 0.25, 0.07);
            break;
        case 18:  // a whoosh
            AddNoise(w, 0, 0.35, 400, 3500, 1.5, 0.8, 0.2, 18);
            break;
        case 20:  // a life lost to a bad drop: a buzzing fall
            AddTone(w, 0, 0.7, 220, 55, 0.45, 0.4, Square);
            AddTone(w, 0, 0.7, 233, 58, 0.35, 0.4, Square);
            break;
        case 21:  // a coin
            AddTone(w, 0, 0.07, Note(26), Note(26), 0.4, 0.05, Square);
            AddTone(w, 0.07, 0.3, Note(31), Note(31), 0.4, 0.1, Square);
            break;
        default:
            throw std::invalid_argument("no effect " + std::to_string(number));
    }
    return w;
}

// An effect must be heard over the music the moment it starts, so its level is set on its attack
// and on the whole of it alike. Its peaks are held where an effect over the loudest beat of the
// music still stays clear of full scale in the mix.
constexpr double kEffectLevel = 0.316;     // -10 dBFS
constexpr double kPeakCeiling = 0.75;      // -2.5 dBFS
constexpr double kAttackSeconds = 0.05;
constexpr double kLimiterAttackSeconds = 0.0015;
constexpr double kLimiterReleaseSeconds = 0.010;

// RMS of the first `count` samples, of those at least `floor` in size (0: of all of them).
double Rms(const Wave& w, size_t count, double floor) {
    double sum = 0;
    size_t counted = 0;
    for (size_t i = 0; i < std::min(w.size(), count); ++i)
        if (std::abs(w[i]) >= floor) { sum += w[i] * w[i]; ++counted; }
    return counted ? std::sqrt(sum / counted) : 0;
}

// The mean, in dB, of the first 50 ms and of the sounding part: a sharp attack and a long tail count alike.
double Level(const Wave& w) {
    double attack = Rms(w, size_t(kAttackSeconds * kSampleRate), 0);
    double whole = Rms(w, w.size(), 1e-4);
    return std::sqrt(attack * whole);
}

// Holds every sample within the ceiling: the gain falls in a straight line ahead of a peak and
// comes back after it, so the limiting neither clicks nor pumps.
void Limit(Wave& w, double ceiling) {
    std::vector<double> gain(w.size());
    for (size_t i = 0; i < w.size(); ++i) gain[i] = std::min(1.0, ceiling / std::max(std::abs(w[i]), 1e-12));
    const double fall = 1.0 / (kLimiterAttackSeconds * kSampleRate);
    for (size_t i = gain.size(); i-- > 1;) gain[i - 1] = std::min(gain[i - 1], gain[i] + fall);
    const double release = std::exp(-1.0 / (kLimiterReleaseSeconds * kSampleRate));
    for (size_t i = 1; i < gain.size(); ++i) gain[i] = std::min(gain[i], 1 - (1 - gain[i - 1]) * release);
    for (size_t i = 0; i < w.size(); ++i) w[i] *= gain[i];
}
}  // namespace

std::vector<int> EffectNumbers() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21}; }

std::vector<int16_t> SynthesizeEffect(int number) {
    Wave w = Make(number);
    w.resize(w.size() + size_t(0.01 * kSampleRate), 0.0);
    const double gain = kEffectLevel / std::max(Level(w), 1e-6);
    for (double& v : w) v *= gain;
    Limit(w, kPeakCeiling);
    // Fades at both ends so the mixer never clicks.
    const size_t fadeIn = size_t(0.003 * kSampleRate), fadeOut = size_t(0.008 * kSampleRate);
    std::vector<int16_t> out(w.size());
    for (size_t i = 0; i < w.size(); ++i) {
        double env = 1;
        if (i < fadeIn) env = double(i) / fadeIn;
        if (i + fadeOut > w.size()) env = std::min(env, double(w.size() - i) / fadeOut);
        out[i] = int16_t(std::lround(std::clamp(w[i] * env, -1.0, 1.0) * 32767));
    }
    return out;
}

std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int rate) {
    std::vector<uint8_t> v;
    auto put = [&](uint32_t x, int bytes) { for (int i = 0; i < bytes; ++i) v.push_back(uint8_t(x >> (8 * i))); };
    auto tag = [&](const char* s) { v.insert(v.end(), s, s + 4); };
    uint32_t data = uint32_t(samples.size() * 2);
    tag("RIFF"); put(36 + data, 4); tag("WAVE");
    tag("fmt "); put(16, 4); put(1, 2); put(1, 2); put(uint32_t(rate), 4); put(uint32_t(rate) * 2, 4); put(2, 2); put(16, 2);
    tag("data"); put(data, 4);
    for (int16_t s : samples) put(uint16_t(s), 2);
    return v;
}

}  // namespace mk
