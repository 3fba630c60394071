// A small recursive-descent JSON reader.
#include "support/Json.h"

#include <cstdlib>

namespace hetian::testing {

namespace {

// Turns JSON text into a tree of JsonValue objects and gives checked access to it. ParseJson runs
// a Parser over the text, which descends one method per kind of value and builds the results
// through the Make functions. Both syntax errors and accesses of the wrong kind end up here as
// std::runtime_error, so callers get either a usable value or an exception. Latin1Bytes is a
// separate step for strings that stand for raw bytes.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error("JSON: " + what);
}

// Picks the shortest UTF-8 form by range, six bits to each trailing byte. U+20AC takes the
// three-byte branch: 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C, which is E2 82 AC. Surrogates must be joined
// or rejected before the call, since nothing here checks for them.
void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads forward only, with pos_ at the next unread character and never past the end. The text is a
// view, so it must outlive the parser; the values produced own their strings.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    JsonValue ParseDocument() {
        JsonValue value = ParseValue();
        // Trailing space has to go before the end check: "1 " is a whole document, while "1 2"
        // fails at offset 2.
        SkipSpace();
        if (pos_ != text_.size())
            Error("text after the value");
        return value;
    }

  private:
    [[noreturn]] void Error(const std::string& what) const {
        Fail(what + " at offset " + std::to_string(pos_));
    }

    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }

    // Skips white space for good, so pos_ is then on the character returned and a caller can
    // consume it with a plain ++pos_.
    char Peek() {
        SkipSpace();
        if (pos_ >= text_.size())
            Error("unexpected end");
        return text_[pos_];
    }

    void Expect(char c) {
        if (Peek() != c)
            Error(std::string("expected '") + c + "'");
        ++pos_;
    }

    bool TakeWord(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }

    JsonValue ParseValue() {
        // The character is only looked at, so the method chosen below still finds its own opening
        // mark or first digit.
        const char c = Peek();
        switch (c) {
            case '{':
                return ParseObject();
            case '[':
                return ParseArray();
            case '"':
                return JsonValue::MakeString(ParseString());
            default:
                break;
        }
        if (TakeWord("true"))
            return JsonValue::MakeBool(true);
        if (TakeWord("false"))
            return JsonValue::MakeBool(false);
        if (TakeWord("null"))
            return JsonValue::MakeNull();
        if (c == '-' || (c >= '0' && c <= '9'))
            return ParseNumber();
        Error("unexpected character");
    }

    JsonValue ParseObject() {
        Expect('{');
        std::vector<std::pair<std::string, JsonValue>> members;
        // The empty object is settled before the loop. Inside it a comma must be followed by
        // another name, so {"a":1,} is rejected.
        if (Peek() == '}') {
            ++pos_;
            return JsonValue::MakeObject(std::move(members));
        }
        for (;;) {
            if (Peek() != '"')
                Error("expected a member name");
            std::string name = ParseString();
            Expect(':');
            // Repeated names are all kept, in the order of the text; Find then returns the first.
            members.emplace_back(std::move(name), ParseValue());
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect('}');
            return JsonValue::MakeObject(std::move(members));
        }
    }

    JsonValue ParseArray() {
        Expect('[');
        std::vector<JsonValue> items;
        if (Peek() == ']') {
            ++pos_;
            return JsonValue::MakeArray(std::move(items));
        }
        // After a comma a value must follow: in [1,] ParseValue meets the bracket and throws.
        for (;;) {
            items.push_back(ParseValue());
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect(']');
            return JsonValue::MakeArray(std::move(items));
        }
    }

    unsigned long ParseHex4() {
        // Checked once for all four digits, so the loop can index without looking at the end
        // again.
        if (pos_ + 4 > text_.size())
            Error("short \\u escape");
        unsigned long value = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            // Each digit shifts the earlier ones up by four bits: 00e9 gives 0, 0, 0xE, then 0xE9.
            value <<= 4;
            if (h >= '0' && h <= '9')
                value |= static_cast<unsigned long>(h - '0');
            else if (h >= 'a' && h <= 'f')
                value |= static_cast<unsigned long>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                value |= static_cast<unsigned long>(h - 'A' + 10);
            else
                Error("bad hex digit");
        }
        return value;
    }

    // Once past the opening quote it reads text_ directly instead of through Peek, which would
    // swallow spaces that belong to the string.
    std::string ParseString() {
        Expect('"');
        std::string out;
        for (;;) {
            if (pos_ >= text_.size())
                Error("unterminated string");
            const char c = text_[pos_++];
            if (c == '"')
                return out;
            // The cast matters where char is signed: the bytes of a UTF-8 character, 0x80 and up,
            // would be negative and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                Error("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size())
                Error("unterminated escape");
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned long cp = ParseHex4();
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (!TakeWord("\\u"))
                            Error("lone high surrogate");
                        const unsigned long low = ParseHex4();
                        if (low < 0xDC00 || low > 0xDFFF)
                            Error("bad low surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        Error("lone low surrogate");
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    Error("bad escape");
            }
        }
    }

    JsonValue ParseNumber() {
        const size_t start = pos_;
        if (text_[pos_] == '-')
            ++pos_;
        // Moves over a run of digits and tells whether there was at least one, so "-", "1." and
        // "1e" all fail.
        auto digits = [this] {
            const size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ > from;
        };
        if (!digits())
            Error("bad number");
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits())
                Error("bad fraction");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                ++pos_;
            if (!digits())
                Error("bad exponent");
        }
        // strtod needs a terminating NUL, which a view into the middle of the text does not have,
        // hence the copy.
        const std::string number(text_.substr(start, pos_ - start));
        return JsonValue::MakeNumber(std::strtod(number.c_str(), nullptr));
    }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

// No conversion between kinds: the number 1 is not true here, and null is not false.
bool JsonValue::AsBool() const {
    if (kind_ != Kind::Bool)
        Fail("not a boolean");
    return bool_;
}

double JsonValue::AsNumber() const {
    if (kind_ != Kind::Number)
        Fail("not a number");
    return number_;
}

const std::string& JsonValue::AsString() const {
    if (kind_ != Kind::String)
        Fail("not a string");
    return string_;
}

// The reference points into this value and is good only as long as the value lives unchanged.
const std::vector<JsonValue>& JsonValue::AsArray() const {
    if (kind_ != Kind::Array)
        Fail("not an array");
    return array_;
}

const std::vector<std::pair<std::string, JsonValue>>& JsonValue::AsObject() const {
    if (kind_ != Kind::Object)
        Fail("not an object");
    return object_;
}

// A linear search in text order. On a value that is not an object AsObject throws, so a null
// result means only that the name is absent.
const JsonValue* JsonValue::Find(std::string_view name) const {
    for (const auto& [key, value] : AsObject()) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

// For members a test cannot do without: the missing name goes into the message instead of a null
// pointer reaching the caller.
const JsonValue& JsonValue::operator[](std::string_view name) const {
    const JsonValue* value = Find(name);
    if (value == nullptr)
        Fail("no member \"" + std::string(name) + "\"");
    return *value;
}

// Like the other Make functions, starts from a null value and sets the kind together with the one
// field that belongs to it; the accessors depend on the two agreeing.
JsonValue JsonValue::MakeBool(bool b) {
    JsonValue v;
    v.kind_ = Kind::Bool;
    v.bool_ = b;
    return v;
}

JsonValue JsonValue::MakeNumber(double d) {
    JsonValue v;
    v.kind_ = Kind::Number;
    v.number_ = d;
    return v;
}

JsonValue JsonValue::MakeString(std::string s) {
    JsonValue v;
    v.kind_ = Kind::String;
    v.string_ = std::move(s);
    return v;
}

JsonValue JsonValue::MakeArray(std::vector<JsonValue> items) {
    JsonValue v;
    v.kind_ = Kind::Array;
    v.array_ = std::move(items);
    return v;
}

JsonValue JsonValue::MakeObject(std::vector<std::pair<std::string, JsonValue>> members) {
    JsonValue v;
    v.kind_ = Kind::Object;
    v.object_ = std::move(members);
    return v;
}

JsonValue ParseJson(std::string_view text) {
    return Parser(text).ParseDocument();
}

// Undoes the UTF-8 form one character at a time. The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, a
// single byte. The result is never longer than the input, so one reserve is enough.
std::string Latin1Bytes(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            bytes += static_cast<char>(b);
            ++i;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            const unsigned cp =
                ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            // Two-byte forms reach up to U+07FF, so the upper part of their range must be turned
            // away: C4 80 gives 0x100 and throws.
            if (cp > 0xFF)
                Fail("character above U+00FF in a byte string");
            bytes += static_cast<char>(cp);
            i += 2;
        } else {
            Fail("character above U+00FF in a byte string");
        }
    }
    return bytes;
}

}  // namespace hetian::testing
