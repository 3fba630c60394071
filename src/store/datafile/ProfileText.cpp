// Byte-level rules of the data file's names and values.
#include "store/datafile/ProfileText.h"

#include <chrono>
#include <random>

namespace hetian::profile {

namespace {

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string_view TrimLeadingBlanks(std::string_view s) {
    size_t begin = 0;
    while (begin < s.size() && IsBlank(s[begin])) ++begin;
    return s.substr(begin);
}

std::string_view TrimTrailingBlanks(std::string_view s) {
    // A blank is never the second byte of a GBK character, so the end can be
    // trimmed byte by byte.
    size_t end = s.size();
    while (end > 0 && IsBlank(s[end - 1])) --end;
    return s.substr(0, end);
}

std::string_view TrimBlanks(std::string_view s) {
    return TrimTrailingBlanks(TrimLeadingBlanks(s));
}

std::string_view SkipLeadingControls(std::string_view s) {
    size_t begin = 0;
    while (begin < s.size() && static_cast<unsigned char>(s[begin]) <= 0x20) ++begin;
    return s.substr(begin);
}

// Folding only ever turns a single-byte A..Z into a..z, and those bytes are
// neither lead bytes nor invalid second bytes, so two names whose folded bytes
// are equal also split into the same characters. Walking one name's
// characters and folding its single bytes (and the other's bytes at the same
// place) therefore compares character by character.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size();) {
        if (CharLength(a, i) == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            i += 2;
        } else {
            if (FoldAscii(a[i]) != FoldAscii(b[i]))
                return false;
            ++i;
        }
    }
    return true;
}

namespace {

// The key of the name hash: drawn once per process, so that no file can be
// made whose names all fall on a few slots (a crafted file of row keys used
// to make every lookup walk a long run of the table). Several sources are
// mixed in because a platform's random device may be weak or deterministic.
struct HashKey {
    uint64_t k0;
    uint64_t k1;
};

uint64_t Mix64(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

HashKey DrawHashKey() {
    uint64_t seed = 0x9e3779b97f4a7c15ull;
    try {
        std::random_device device;
        for (int i = 0; i < 4; ++i) seed = Mix64(seed ^ device());
    } catch (...) {
        // No random device: the clock and the addresses below still vary.
    }
    const int local = 0;
    seed = Mix64(seed ^ static_cast<uint64_t>(
                            std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    seed = Mix64(seed ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&local)));
    seed = Mix64(seed ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&DrawHashKey)));
    return HashKey{Mix64(seed ^ 0x736f6d6570736575ull), Mix64(seed + 0x646f72616e646f6dull)};
}

const HashKey& TheHashKey() {
    static const HashKey key = DrawHashKey();
    return key;
}

uint64_t Rotl(uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

// SipHash-1-3 (one compression round per word, three at the end), a keyed
// hash made for tables whose keys come from outside, fed the folded bytes of
// a name one at a time.
class SipHasher {
  public:
    explicit SipHasher(const HashKey& key)
        : v0_(key.k0 ^ 0x736f6d6570736575ull),
          v1_(key.k1 ^ 0x646f72616e646f6dull),
          v2_(key.k0 ^ 0x6c7967656e657261ull),
          v3_(key.k1 ^ 0x7465646279746573ull) {}

    void Add(unsigned char byte) {
        word_ |= static_cast<uint64_t>(byte) << (8 * (count_ & 7));
        if ((++count_ & 7) == 0) {
            Compress(word_);
            word_ = 0;
        }
    }

    uint64_t Finish() {
        Compress(word_ | (static_cast<uint64_t>(count_ & 0xff) << 56));
        v2_ ^= 0xff;
        Round();
        Round();
        Round();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }

  private:
    void Round() {
        v0_ += v1_;
        v1_ = Rotl(v1_, 13);
        v1_ ^= v0_;
        v0_ = Rotl(v0_, 32);
        v2_ += v3_;
        v3_ = Rotl(v3_, 16);
        v3_ ^= v2_;
        v0_ += v3_;
        v3_ = Rotl(v3_, 21);
        v3_ ^= v0_;
        v2_ += v1_;
        v1_ = Rotl(v1_, 17);
        v1_ ^= v2_;
        v2_ = Rotl(v2_, 32);
    }
    void Compress(uint64_t m) {
        v3_ ^= m;
        Round();
        v0_ ^= m;
    }

    uint64_t v0_, v1_, v2_, v3_;
    uint64_t word_ = 0;
    size_t count_ = 0;
};

}  // namespace

size_t NameHash::operator()(std::string_view name) const {
    // Names that compare equal fold to the same bytes (see SameName), so
    // they hash alike.
    SipHasher hasher(TheHashKey());
    for (size_t i = 0; i < name.size();) {
        if (CharLength(name, i) == 2) {
            hasher.Add(static_cast<unsigned char>(name[i]));
            hasher.Add(static_cast<unsigned char>(name[i + 1]));
            i += 2;
        } else {
            hasher.Add(static_cast<unsigned char>(FoldAscii(name[i])));
            ++i;
        }
    }
    return static_cast<size_t>(hasher.Finish());
}

}  // namespace hetian::profile
