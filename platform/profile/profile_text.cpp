#include "platform/profile/profile_text.h"

#include <optional>

namespace platform {

namespace {

constexpr std::string_view kHeader =
    "# Tarnwick profile: [application], then key = \"value\"; \\xHH is any byte, \\\\ and \\\" "
    "stand for themselves.\n";

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The UTF-8 byte-order mark that some editors put at the start of a file; a file joined from
// such files has one at the start of a line inside it. It is no part of the line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Bytes 0x80 and above are accepted in a bare name that a person typed, but written quoted so
// the file stays plain ASCII whatever the code page of the text.
enum class HighBytes { Accepted, Quoted };

// Characters a name may hold without quotes: they cannot be mistaken for the syntax around it.
constexpr bool IsBareNameChar(char c, HighBytes high)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && high == HighBytes::Quoted))
        return false;
    switch (c) {
    case '"': case '\\': case '[': case ']': case '=': case '#': case ';':
        return false;
    default:
        return true;
    }
}

// Spaces inside a name are fine, but at either end the parser would trim them away, so such a name
// must be quoted.
bool IsBareName(std::string_view name, HighBytes high)
{
    if (name.empty() || IsBlank(name.front()) || IsBlank(name.back()))
        return false;
    for (const char c : name) {
        if (!IsBareNameChar(c, high))
            return false;
    }
    return true;
}

std::optional<unsigned> HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// Reads a quoted string at the start of s (which begins with '"') and removes it from s.
std::optional<std::string> TakeQuoted(std::string_view& s)
{
    std::string out;
    std::size_t i = 1;
    while (i < s.size()) {
        const char c = s[i++];
        if (c == '"') {
            // s moves past the closing quote only on success; a failure leaves it untouched.
            s.remove_prefix(i);
            return out;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (i >= s.size())
            return std::nullopt;
        const char escape = s[i++];
        if (escape == '\\' || escape == '"') {
            out.push_back(escape);
        } else if (escape == 'x' && i + 1 < s.size()) {
            const auto high = HexDigit(s[i]);
            const auto low = HexDigit(s[i + 1]);
            if (!high || !low)
                return std::nullopt;
            // For \x4A, high is 4 and low is 10, giving 0x40 | 0x0A = 0x4A.
            out.push_back(static_cast<char>(*high << 4 | *low));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    // The text ran out before a closing quote.
    return std::nullopt;
}

// A name, quoted or bare; a bare one runs up to the terminator, which stays in s.
std::optional<std::string> TakeName(std::string_view& s, char terminator)
{
    if (!s.empty() && s.front() == '"') {
        auto name = TakeQuoted(s);
        // Blanks after the closing quote go, so the caller finds the terminator at the front, as
        // after a bare name.
        s = Trim(s);
        if (!name || name->empty())
            return std::nullopt;
        return name;
    }
    const std::size_t end = s.find(terminator);
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = Trim(s.substr(0, end));
    s.remove_prefix(end);
    if (!IsBareName(name, HighBytes::Accepted))
        return std::nullopt;
    return std::string(name);
}

std::optional<std::string> ParseSection(std::string_view line)
{
    line.remove_prefix(1);
    line = Trim(line);
    auto name = TakeName(line, ']');
    // Only the bracket may be left: text after it, even a comment, makes the header unreadable.
    if (!name || line != "]")
        return std::nullopt;
    return name;
}

struct KeyLine {
    std::string name;
    std::string value;
};

std::optional<KeyLine> ParseKey(std::string_view line)
{
    auto name = TakeName(line, '=');
    // A bare name always stops at '=', but after a quoted one anything may follow, so the sign is
    // checked here.
    if (!name || line.empty() || line.front() != '=')
        return std::nullopt;
    line = Trim(line.substr(1));
    if (line.empty() || line.front() != '"')
        return std::nullopt;
    auto value = TakeQuoted(line);
    // Nothing but blanks may follow the value: k = "v" # note is refused.
    if (!value || !Trim(line).empty())
        return std::nullopt;
    return KeyLine{std::move(*name), std::move(*value)};
}

void AppendQuoted(std::string& out, std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back('"');
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and index kHex out of
        // bounds.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte >= 0x20 && byte < 0x7F) {
            out.push_back(c);
        } else {
            out += "\\x";
            // Always two digits, as TakeQuoted reads exactly two: byte 0x01 followed by the letter
            // F becomes \x01F and reads back as both.
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    out.push_back('"');
}

void AppendName(std::string& out, std::string_view name)
{
    if (IsBareName(name, HighBytes::Quoted))
        out += name;
    else
        AppendQuoted(out, name);
}

} // namespace

ParsedProfile ParseProfile(std::string_view text)
{
    ParsedProfile result;
    std::optional<std::string> app;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.starts_with(kByteOrderMark))
            line.remove_prefix(kByteOrderMark.size());
        line = Trim(line);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // Keys under a header that cannot be read must not fall into the section before.
            app = ParseSection(line);
            result.damaged |= !app.has_value();
            continue;
        }
        auto key = ParseKey(line);
        if (!key || !app) {
            result.damaged = true;
            continue;
        }
        // The later line wins, as a person adding a line to change a value expects.
        result.damaged |= result.data.Find(*app, key->name) != nullptr;
        result.data.Set(*app, key->name, key->value);
    }
    return result;
}

std::string SerializeProfile(const ProfileData& data)
{
    // The header line starts with '#', so ParseProfile skips it and rewriting does not pile up
    // copies.
    std::string out(kHeader);
    for (const auto& [app, keys] : data.Apps().Entries()) {
        out += "\n[";
        AppendName(out, app);
        out += "]\n";
        for (const auto& [key, value] : keys.Entries()) {
            AppendName(out, key);
            out += " = ";
            AppendQuoted(out, value);
            out.push_back('\n');
        }
    }
    return out;
}

} // namespace platform
