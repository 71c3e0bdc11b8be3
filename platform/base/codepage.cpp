#include "platform/base/codepage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <locale.h>
#include <mutex>

namespace platform {

namespace {

// The glyphs the code page shows for its control range, which iconv maps to control codes.
constexpr std::array<const char*, 32> kControlGlyphs = {
    "",       "\u263A", "\u263B", "\u2665", "\u2666", "\u2663", "\u2660", "\u2022",
    "\u25D8", "\u25CB", "\u25D9", "\u2642", "\u2640", "\u266A", "\u266B", "\u263C",
    "\u25BA", "\u25C4", "\u2195", "\u203C", "\u00B6", "\u00A7", "\u25AC", "\u21A8",
    "\u2191", "\u2193", "\u2192", "\u2190", "\u221F", "\u2194", "\u25B2", "\u25BC",
};
constexpr const char* kDeleteGlyph = "\u2302";

// iconv's transliteration follows the LC_CTYPE locale of the calling thread. The C locale, the
// one a process has until it sets one (tests, a program started with LANG unset), knows only a
// few signs: a letter the code page lacks, such as o with a double acute, becomes "?" there,
// where C.UTF-8 gives "o". A converter that transliterates therefore converts under C.UTF-8,
// whatever locale the process set, so the same name gives the same text for every user; where
// the C library lacks that locale, the thread's own is used.
//
// iconv descriptors are not safe to share between threads; each conversion direction keeps
// one descriptor behind a lock, opened on first use and kept for the process.
class Converter {
public:
    Converter(const char* to, const char* from, const char* ctype = nullptr)
        : cd_(iconv_open(to, from)), ctype_(ctype != nullptr ? newlocale(LC_CTYPE_MASK, ctype, nullptr) : nullptr)
    {
    }
    ~Converter()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
        if (ctype_ != nullptr)
            freelocale(ctype_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in; a byte that starts no character that can be converted becomes '?' and the
    // conversion goes on after it; a character cut off at the end becomes one '?'.
    std::string Convert(std::string_view in)
    {
        std::string out;
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return out;
        const std::lock_guard lock(mutex_);
        const ThreadLocale locale(ctype_);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        std::array<char, 256> chunk{};
        while (srcLeft > 0) {
            char* dst = chunk.data();
            size_t dstLeft = chunk.size();
            const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(chunk.data(), chunk.size() - dstLeft);
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                out.push_back('?');
                if (errno == EINVAL)
                    break;
                ++src;
                --srcLeft;
            }
        }
        return out;
    }

private:
    // The calling thread's locale set to one for the span of a conversion; none leaves it.
    class ThreadLocale {
    public:
        explicit ThreadLocale(locale_t locale) : previous_(locale != nullptr ? uselocale(locale) : nullptr) {}
        ~ThreadLocale()
        {
            if (previous_ != nullptr)
                uselocale(previous_);
        }
        ThreadLocale(const ThreadLocale&) = delete;
        ThreadLocale& operator=(const ThreadLocale&) = delete;

    private:
        locale_t previous_;
    };

    iconv_t cd_;
    locale_t ctype_;
    std::mutex mutex_;
};

Converter& ToUtf8()
{
    static Converter converter("UTF-8", "IBM850");
    return converter;
}

Converter& FromUtf8()
{
    static Converter converter("IBM850//TRANSLIT", "UTF-8", "C.UTF-8");
    return converter;
}

// Printable ASCII reads the same in the code page and in UTF-8, and most texts are nothing
// else (every figure a paint draws, most interface names): those need no conversion.
bool PrintableAscii(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::string ToUtf8Text(std::string_view cp850)
{
    if (PrintableAscii(cp850))
        return std::string(cp850);
    return ToUtf8().Convert(cp850);
}

} // namespace

std::string Cp850ToUtf8(std::string_view cp850, Controls controls)
{
    if (controls == Controls::AsText)
        return ToUtf8Text(cp850);
    std::string out;
    out.reserve(cp850.size());
    size_t runStart = 0;
    const auto flushRun = [&](size_t end) {
        if (end > runStart)
            out += ToUtf8Text(cp850.substr(runStart, end - runStart));
    };
    for (size_t i = 0; i < cp850.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cp850[i]);
        if ((byte >= 0x20 && byte != 0x7F) || byte == 0)
            continue;
        flushRun(i);
        runStart = i + 1;
        out += byte == 0x7F ? kDeleteGlyph : kControlGlyphs[byte];
    }
    flushRun(cp850.size());
    return out;
}

std::string Utf8ToCp850(std::string_view utf8)
{
    if (PrintableAscii(utf8))
        return std::string(utf8);
    return FromUtf8().Convert(utf8);
}

bool CopyAsCp850(std::string_view utf8, char* buffer, unsigned long size)
{
    if (buffer == nullptr || size == 0)
        return false;
    const std::string text = Utf8ToCp850(utf8);
    // One place is kept for the NUL: a size of 4 takes three characters. The check for 0 above
    // keeps size - 1 from wrapping.
    const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return true;
}

} // namespace platform
