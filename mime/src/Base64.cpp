#include "Base64.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define CVMIME_X86 1
#endif

namespace cvmime10 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// One table per position in a group of four, pre-shifted, so that a group decodes with four
// look-ups and three ORs. Bytes outside the alphabet are 0.
struct DecodeTables {
    std::array<std::uint32_t, 256> t[4];
};

constexpr DecodeTables makeTables() {
    DecodeTables d{};
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(kAlphabet[i]);
        d.t[0][c] = std::uint32_t(i) << 18;
        d.t[1][c] = std::uint32_t(i) << 12;
        d.t[2][c] = std::uint32_t(i) << 6;
        d.t[3][c] = std::uint32_t(i);
    }
    return d;
}

constexpr DecodeTables kTables = makeTables();

inline void decodeGroup(const unsigned char* in, unsigned char* out) {
    const std::uint32_t v =
        kTables.t[0][in[0]] | kTables.t[1][in[1]] | kTables.t[2][in[2]] | kTables.t[3][in[3]];
    out[0] = static_cast<unsigned char>(v >> 16);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v);
}

// Decodes `groups` groups of four from in to out, three bytes each.
void decodeScalar(const unsigned char* in, unsigned char* out, qsizetype groups) {
    for (qsizetype g = 0; g < groups; ++g)
        decodeGroup(in + 4 * g, out + 3 * g);
}

#ifdef CVMIME_X86
// 32 characters at a time. Each byte is classified by its two nibbles: the high nibble picks
// the offset that turns a character into its value ("A".."Z" -65, "a".."z" -71, "0".."9" +4,
// "+" +19, "/" +16), and the pair of nibbles tells whether the byte is in the alphabet at all
// (a bit per kind of high nibble, set in the low-nibble table where that low nibble is out).
// A block holding any byte outside the alphabet ("=", a stray CR, ...) goes to the scalar
// path, which gives such bytes the value 0. Writes 32 bytes per block of 24; the caller keeps 8
// bytes of room behind them.
__attribute__((target("avx2"))) qsizetype decodeAvx2(const unsigned char* in, unsigned char* out,
                                                     qsizetype groups) {
    // Kinds of high nibble: 0x01 "+" and "/" row, 0x02 digits, 0x04 rows 4 and 6 ("@", "`" out),
    // 0x08 rows 5 and 7 (from "[" and "{" on out), 0x10 everything else.
    const __m256i outByLow = _mm256_setr_epi8( //
        0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A, 0x15,
        0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i kindByHigh = _mm256_setr_epi8( //
        0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
        0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m256i offsetByHigh = _mm256_setr_epi8(               //
        0, 0, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, //
        0, 0, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i slash = _mm256_set1_epi8('/');
    const __m256i slashFix = _mm256_set1_epi8(-3); // "/" takes +16, not the +19 of its row
    const __m256i mergePairs = _mm256_set1_epi32(0x01400140);
    const __m256i mergeQuads = _mm256_set1_epi32(0x00011000);
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, //
                                           2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i pack = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);

    qsizetype g = 0;
    for (; g + 8 <= groups; g += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * g));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(s, 4), nibble);
        const __m256i low = _mm256_and_si256(s, nibble);
        const __m256i out1 = _mm256_shuffle_epi8(outByLow, low);
        const __m256i kind = _mm256_shuffle_epi8(kindByHigh, high);
        if (!_mm256_testz_si256(out1, kind)) {
            decodeScalar(in + 4 * g, out + 3 * g, 8);
            continue;
        }
        __m256i offset = _mm256_shuffle_epi8(offsetByHigh, high);
        offset = _mm256_add_epi8(offset, _mm256_and_si256(_mm256_cmpeq_epi8(s, slash), slashFix));
        const __m256i values = _mm256_add_epi8(s, offset);
        // a b c d (6 bits each) -> ab, cd (12 bits) -> abcd (24 bits) -> three bytes, high first.
        const __m256i pairs = _mm256_maddubs_epi16(values, mergePairs);
        const __m256i quads = _mm256_madd_epi16(pairs, mergeQuads);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(quads, order), pack);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * g), bytes);
    }
    return g;
}

std::atomic<bool> wideSteps{true};

bool haveAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes && wideSteps.load(std::memory_order_relaxed);
}
#endif

// Decodes a run of whole groups, the wide way where the processor has it. `room` is the number
// of bytes that may be written past the run's own result.
void decodeRun(const unsigned char* in, unsigned char* out, qsizetype groups, qsizetype room) {
    qsizetype done = 0;
#ifdef CVMIME_X86
    if (groups >= 8 && haveAvx2()) // short of room, the last blocks' extra bytes land in the run
        done = decodeAvx2(in, out, room >= 8 ? groups : groups - 3);
#else
    (void)room;
#endif
    decodeScalar(in + 4 * done, out + 3 * done, groups - done);
}

// Line breaks of any kind and blanks carry no data in Base64 text: mailers wrap it with CR LF or
// LF alone and some indent it.
inline bool skipped(unsigned char c) {
    return c == '\r' || c == '\n' || c == ' ' || c == '\t';
}

// Copies the characters that count from [p, end) into dst until dst holds `want` of them or the
// text ends, leaving out line breaks and blanks. Returns the number copied; p moves on. dst has
// 32 bytes of room past `want`. Wide steps copy a whole block and then keep only what comes
// before its first skipped byte.
qsizetype gatherTail(const unsigned char*& p, const unsigned char* end, unsigned char* dst, qsizetype got,
                     qsizetype want) {
    while (got < want && p < end) {
        const unsigned char c = *p++;
        if (!skipped(c)) dst[got++] = c;
    }
    return got;
}

#ifdef CVMIME_X86
__attribute__((target("avx2"))) qsizetype gatherAvx2(const unsigned char*& p, const unsigned char* end,
                                                     unsigned char* dst, qsizetype want) {
    qsizetype got = 0;
    const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
    const __m256i blank = _mm256_set1_epi8(' '), tab = _mm256_set1_epi8('\t');
    while (got < want && end - p >= 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + got), v);
        // Skipped bytes are all at most a blank: most blocks are ruled out by that one test.
        unsigned skip = 0;
        if (!_mm256_testz_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(v, blank), v), _mm256_set1_epi8(-1))) {
            const __m256i breaks = _mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf));
            const __m256i blanks = _mm256_or_si256(_mm256_cmpeq_epi8(v, blank), _mm256_cmpeq_epi8(v, tab));
            skip = unsigned(_mm256_movemask_epi8(_mm256_or_si256(breaks, blanks)));
        }
        const qsizetype k = std::min<qsizetype>(skip ? __builtin_ctz(skip) : 32, want - got);
        got += k;
        p += k;
        if (skip && got < want) // stopped at a skipped byte: step over the whole run (a CR LF)
            while (p < end && skipped(*p))
                ++p;
    }
    return gatherTail(p, end, dst, got, want);
}
#endif

qsizetype gather(const unsigned char*& p, const unsigned char* end, unsigned char* dst, qsizetype want) {
#ifdef CVMIME_X86
    if (haveAvx2()) return gatherAvx2(p, end, dst, want);
#endif
    return gatherTail(p, end, dst, 0, want);
}

} // namespace

void Base64::SetWideSteps(bool on) {
#ifdef CVMIME_X86
    wideSteps.store(on, std::memory_order_relaxed);
#else
    (void)on;
#endif
}

QByteArray Base64::Decode(QByteArrayView sBase64) const {
    bool ok = false;
    QByteArray out = Decode(sBase64, &ok);
    return ok ? out : QByteArray(ErrDecode);
}

QByteArray Base64::Decode(QByteArrayView sBase64, bool* ok) const {
    const auto* src = reinterpret_cast<const unsigned char*>(sBase64.data());
    const qsizetype len = sBase64.size();
    *ok = false;

    // The characters that count are gathered a chunk at a time into a small buffer and each chunk
    // decoded in one run straight into the result: no copy of the whole text, and long runs for
    // the wide path. Four characters give at most three bytes.
    QByteArray out(len / 4 * 3, Qt::Uninitialized);
    auto* const first = reinterpret_cast<unsigned char*>(out.data());
    auto* const limit = first + out.size();
    unsigned char* o = first;
    constexpr qsizetype kChunk = 16384;
    unsigned char chunk[kChunk + 32 + 4];
    qsizetype filled = 0; // characters waiting in chunk
    qsizetype n = 0;      // characters that count, in all
    const unsigned char* p = src;
    const unsigned char* const end = src + len;
    for (;;) {
        const qsizetype got = gather(p, end, chunk + filled, kChunk - filled);
        n += got;
        filled += got;
        const qsizetype groups = filled / 4;
        if (groups > 0) {
            decodeRun(chunk, o, groups, limit - (o + 3 * groups));
            o += 3 * groups;
        }
        const qsizetype rest = filled - 4 * groups;
        std::memmove(chunk, chunk + 4 * groups, size_t(rest));
        filled = rest;
        if (p >= end) break;
    }
    if (n == 0 || n % 4 != 0) return QByteArray();

    // The last two characters that count decide the padding.
    unsigned char last[2] = {0, 0};
    for (qsizetype i = len - 1, found = 0; i >= 0 && found < 2; --i)
        if (!skipped(src[i])) last[found++] = src[i];
    const qsizetype pad = last[0] == '=' ? (last[1] == '=' ? 2 : 1) : 0;
    out.resize((o - first) - pad);
    *ok = true;
    return out;
}

QByteArray Base64::Encode(QByteArrayView sData) const {
    const auto* in = reinterpret_cast<const unsigned char*>(sData.data());
    const qsizetype n = sData.size();
    QByteArray out((n + 2) / 3 * 4, Qt::Uninitialized);
    char* o = out.data();
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) | in[i + 2];
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    if (n - i == 1) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16;
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = '=';
        *o++ = '=';
    } else if (n - i == 2) {
        const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8);
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = '=';
    }
    return out;
}

} // namespace cvmime10
