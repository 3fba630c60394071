// Json: a small JSON reader for test data (objects, arrays, strings with
// \uXXXX escapes and surrogate pairs, numbers, true, false, null). Strings
// come back as UTF-8; members keep their order.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hetian::testing {

class JsonValue {
  public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    JsonValue() = default;

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsArray() const { return kind_ == Kind::Array; }
    bool IsObject() const { return kind_ == Kind::Object; }

    // Each accessor throws std::runtime_error when the value is of another kind.
    bool AsBool() const;
    double AsNumber() const;
    const std::string& AsString() const;
    const std::vector<JsonValue>& AsArray() const;
    const std::vector<std::pair<std::string, JsonValue>>& AsObject() const;

    // An object's member; null when it has none of that name.
    const JsonValue* Find(std::string_view name) const;
    // An object's member; throws when it has none of that name.
    const JsonValue& operator[](std::string_view name) const;

    static JsonValue MakeNull() { return JsonValue(); }
    static JsonValue MakeBool(bool b);
    static JsonValue MakeNumber(double d);
    static JsonValue MakeString(std::string s);
    static JsonValue MakeArray(std::vector<JsonValue> items);
    static JsonValue MakeObject(std::vector<std::pair<std::string, JsonValue>> members);

  private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<JsonValue> array_;
    std::vector<std::pair<std::string, JsonValue>> object_;
};

// Parses a whole JSON text; throws std::runtime_error naming the offset of
// the first error.
JsonValue ParseJson(std::string_view text);

// A JSON string whose characters are all U+0000..U+00FF, taken as the bytes
// of the same values (the Latin-1 reading of raw bytes). Throws on a
// character above U+00FF.
std::string Latin1Bytes(std::string_view utf8);

}  // namespace hetian::testing
