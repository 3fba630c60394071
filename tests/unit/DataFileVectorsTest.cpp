// The recorded private-profile vectors (tests/data/ini-vectors.json) run
// against DataFile, one test per vector. Each vector says in "ours" what our
// engine does with it:
//  - "same": every read and write gives the recorded value and file bytes;
//  - "keep-lines", "bytes-pass", "program-rule": our engine differs on
//    purpose; the expected results are in kOwnResults below, each derived by
//    hand from the vector's rule, other calls of such a vector as recorded;
//  - "whole-value": values are read and written whole; the expected results
//    are derived from the stored or written value itself;
//  - "not-used", "optional": skipped, with the reason, except the optional
//    byte-order-mark vectors our engine does take on (kOptionalWeRun): a
//    UTF-16LE or UTF-8 file with its mark is read, and written back, in its
//    own encoding, and those run as "same".
// The two key deletions run as "same" (NotUsedWeRun: the program removes
// row keys). Calls of functions the engine does not have (enumeration,
// integer reads, deleting a section) are skipped with the reason too.
//
// Two rules of the program hold for every vector: a read of a missing item
// gives "" (no default is ever supplied), and a read whose section or key is
// empty once its leading bytes of 0x20 and below are skipped gives "" without
// looking at the file (so "same" reads with the empty section or key give ""
// here, where the recording found a value).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/GbkText.h"
#include "store/datafile/DataFile.h"
#include "support/Json.h"
#include "support/MemoryFileSystem.h"

namespace hetian::testing {
namespace {

using Bytes = std::optional<std::string>;  // nullopt: a NULL pointer, or no file

struct Call {
    std::string fn;
    Bytes section, key, value, defaultText;
    bool hasBuffer = false;
    std::string buffer;  // as recorded, terminating NUL included
    long returned = 0;
    bool hasFileAfter = false;
    Bytes fileAfter;
};

struct Vector {
    std::string id;
    std::string ours;
    std::string oursWhy;
    Bytes fileBefore;
    Bytes fileArg;
    std::vector<Call> calls;
    std::string loadError;  // set on the one placeholder when loading failed
};

void PrintTo(const Vector& v, std::ostream* os) {
    *os << v.id;
}

// A byte string: Latin-1 code points, or an array of pieces (strings, or
// {"repeat": s, "bytes": n} for the first n bytes of s repeated).
Bytes DecodeBytes(const JsonValue& value) {
    if (value.IsNull())
        return std::nullopt;
    if (value.IsString())
        return Latin1Bytes(value.AsString());
    std::string out;
    for (const JsonValue& piece : value.AsArray()) {
        if (piece.IsString()) {
            out += Latin1Bytes(piece.AsString());
            continue;
        }
        const std::string unit = Latin1Bytes(piece["repeat"].AsString());
        const auto n = static_cast<size_t>(piece["bytes"].AsNumber());
        if (unit.empty())
            throw std::runtime_error("empty repeat unit");
        std::string repeated;
        while (repeated.size() < n) repeated += unit;
        out += repeated.substr(0, n);
    }
    return out;
}

Bytes OptionalBytes(const JsonValue& object, const char* name) {
    const JsonValue* member = object.Find(name);
    return member ? DecodeBytes(*member) : std::nullopt;
}

std::vector<Vector> LoadVectors() {
    try {
        std::ifstream in(std::string(HETIAN_TEST_DATA) + "/ini-vectors.json", std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot open " HETIAN_TEST_DATA "/ini-vectors.json");
        std::stringstream text;
        text << in.rdbuf();
        const JsonValue root = ParseJson(text.str());
        // The byte strings are Latin-1 code points, one per byte: make sure
        // the file still says so before decoding it that way.
        if (root["encoding"].AsString().find("U+0000..U+00FF stands for one byte") ==
            std::string::npos)
            throw std::runtime_error("unexpected \"encoding\": " + root["encoding"].AsString());
        std::vector<Vector> vectors;
        for (const JsonValue& v : root["vectors"].AsArray()) {
            Vector vector;
            vector.id = v["id"].AsString();
            vector.ours = v["ours"].AsString();
            vector.oursWhy = v["ours_why"].AsString();
            vector.fileBefore = DecodeBytes(v["file_before"]);
            vector.fileArg = OptionalBytes(v, "file_arg");
            for (const JsonValue& c : v["calls"].AsArray()) {
                Call call;
                call.fn = c["fn"].AsString();
                call.section = DecodeBytes(c["section"]);
                call.key = DecodeBytes(c["key"]);
                call.value = OptionalBytes(c, "value");
                // The integer read's default is a number, not a byte string.
                if (const JsonValue* def = c.Find("default");
                    def && def->kind() != JsonValue::Kind::Number)
                    call.defaultText = DecodeBytes(*def);
                if (const JsonValue* buffer = c.Find("buffer")) {
                    call.hasBuffer = true;
                    call.buffer = *DecodeBytes(*buffer);
                }
                call.returned = static_cast<long>(c["returned"].AsNumber());
                if (const JsonValue* after = c.Find("file_after")) {
                    call.hasFileAfter = true;
                    call.fileAfter = DecodeBytes(*after);
                }
                vector.calls.push_back(std::move(call));
            }
            vectors.push_back(std::move(vector));
        }
        return vectors;
    } catch (const std::exception& e) {
        Vector placeholder;
        placeholder.id = "loading_the_vectors";
        placeholder.loadError = e.what();
        return {placeholder};
    }
}

// The results of our engine where it differs on purpose from the recording:
// per vector and call (0-based), the value read or the file after the write.
struct OwnResult {
    const char* id;
    size_t call;
    std::string expected;
};

const std::string kData = "[\xCA\xFD\xBE\xDD]";  // [数据]

const std::vector<OwnResult> kOwnResults = {
    // keep-lines: the written line is replaced or inserted where the recording
    // puts it; every other line keeps its bytes and line end, so Wine's
    // normalisation (CR LF everywhere, blank lines dropped, blanks around
    // names and values removed, text after "]" dropped) is undone.
    // (write-replace-no-equals-line, write-eol-no-final-newline-append and
    // -replace, and the first write of write-value-blanks touch no other line
    // and are as recorded.)
    {"write-append-before-next-section", 0,  // z=3 after x=1; the blank line stays
     "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n"},
    {"write-append-trailing-blank-lines", 0,  // 2=b after 1=a; both blank lines stay
     kData + "\r\n1=a\r\n2=b\r\n\r\n\r\n"},
    {"write-append-after-comment", 0,  // after the comment, before the blank line
     "[a]\r\nx=1\r\n;c\r\nz=3\r\n\r\n[b]\r\n"},
    {"write-replace-formatting", 0,  // only the k line becomes k=new
     "; top comment\r\n" + kData +
         "\r\nk=new\r\nother = 1\r\n;comment\r\n#hash\r\njusttext\r\n"
         "\r\n[t]\r\n x = y \r\n\r\n"},
    {"write-replace-formatting-2", 0,  // only the k line becomes k=2
     "[ \xCA\xFD\xBE\xDD ] junk\r\n  ;c = x \r\n  justtext  \r\n\tk2\t=\tv2\t\r\nk=2\r\n"},
    {"write-replace-invalid-gbk-elsewhere", 0,  // the lone lead bytes of a and c stay
     kData + "\r\na=x\xCA\r\nb=2\r\nc=y\xCAz\r\n"},
    {"write-section-append-after-blank", 0,  // the blank line stays above the new section
     "[a]\r\nx=1\r\n\r\n" + kData + "\r\nk=v\r\n"},
    {"write-eol-lf", 0,  // the LF lines stay; the new line ends in CR LF
     kData + "\n1=a\n2=b\n3=c\r\n"},
    {"write-value-blanks", 2,  // k keeps its trailing blanks; t is added as Wine writes it
     kData + "\r\nk=v  \r\nt=v\t\r\n"},

    // bytes-pass: a lead byte without a valid second byte is one byte of its
    // own; it swallows no line end, blank or "=", and is stored as given.
    {"read-dbcs-lone-lead-lf", 0, "abc\xCA"},
    {"read-dbcs-lone-lead-lf", 1, "2"},  // j is a line of its own
    {"read-dbcs-lone-lead-lf", 2, "3"},
    {"read-dbcs-lone-lead-eof", 0, "abc\xCA"},
    {"read-dbcs-bad-trail", 0, "a\xCA b"},
    {"read-dbcs-lead-in-key", 0, "1"},  // the key is "k\xCA", "=" intact
    {"read-dbcs-lead-in-key", 1, ""},   // and "k" is not it
    {"write-value-lone-lead", 0, kData + "\r\nk=abc\xCA\r\n"},
    {"write-value-lone-lead", 1, "abc\xCA"},
    {"write-value-bad-trail", 0, kData + "\r\nk=a\xCA b\r\n"},
    {"write-value-bad-trail", 1, "a\xCA b"},

    // program-rule: leading bytes of 0x20 and below are skipped in the path,
    // the section and the key (so "\x01k" is "k", " <path>" is "<path>").
    {"read-arg-key-leading-0x01", 0, "found"},
    {"read-path-leading-blank", 0, "1"},
    {"write-key-leading-0x01", 0, kData + "\r\nk=2\r\n"},
};

const OwnResult* FindOwnResult(const std::string& id, size_t call) {
    for (const OwnResult& r : kOwnResults) {
        if (r.id == id && r.call == call)
            return &r;
    }
    return nullptr;
}

// Why a call cannot be run against DataFile, or "" when it can.
// A write of a NULL value removes the key: the one deletion DataFile has
// (RemoveItem, for the row keys a save leaves behind).
bool RemovesAKey(const Call& call) {
    return call.fn == "WritePrivateProfileStringA" && call.section && call.key && !call.value;
}

std::string UnsupportedCall(const Call& call) {
    if (call.fn == "GetPrivateProfileIntA")
        return "integer reads are not part of DataFile";
    if (call.fn == "GetPrivateProfileStringA" && (!call.section || !call.key))
        return "enumeration (NULL section or key) is not part of DataFile";
    if (RemovesAKey(call))
        return {};
    if (call.fn == "WritePrivateProfileStringA" && (!call.section || !call.key || !call.value))
        return "deletion of a section and the NULL section are not part of DataFile";
    if (call.fn != "GetPrivateProfileStringA" && call.fn != "WritePrivateProfileStringA")
        return "unknown function " + call.fn;
    return {};
}

std::string SkipLeadingControlBytes(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= 0x20) ++i;
    return s.substr(i);
}

// GBK text as a native path (a backslash is a separator as on Windows).
std::filesystem::path GbkPath(std::string gbk) {
#ifdef _WIN32
    return std::filesystem::path(GbkToWide(gbk));
#else
    for (char& c : gbk) {
        if (c == '\\')
            c = '/';
    }
    return std::filesystem::u8path(GbkToUtf8(gbk));
#endif
}

// Where an expected and an actual byte string first differ, briefly.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    auto window = [at](const std::string& s) {
        std::ostringstream out;
        const size_t from = at < 16 ? 0 : at - 16;
        for (size_t i = from; i < s.size() && i < at + 16; ++i) {
            const auto b = static_cast<unsigned char>(s[i]);
            if (b >= 0x20 && b < 0x7F && b != '\\') {
                out << s[i];
            } else {
                static const char* hex = "0123456789ABCDEF";
                out << "\\x" << hex[b >> 4] << hex[b & 15];
            }
        }
        return out.str();
    };
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " (actual) and " << expected.size()
           << " (expected), first difference at offset " << at << "\n  actual:   ..."
           << window(actual) << "...\n  expected: ..." << window(expected) << "...";
}

class DataFileVectorTest : public ::testing::TestWithParam<Vector> {
  protected:
    static std::filesystem::path Folder(const std::string& id) {
        return std::filesystem::path("/vectors") / id;
    }

    // The file the calls name: the vector's file, or its file_arg.
    static std::filesystem::path CallPath(const Vector& v) {
        const std::filesystem::path folder = Folder(v.id);
        const std::filesystem::path file = GbkPath("\xCA\xFD\xBE\xDD.ini");  // 数据.ini
        if (!v.fileArg)
            return folder / file;
        const size_t at = v.fileArg->find("<dir>");
        if (at == std::string::npos)
            throw std::runtime_error("file_arg without <dir>");
        return std::filesystem::path(GbkPath(v.fileArg->substr(0, at)).native() + folder.native() +
                                     GbkPath(v.fileArg->substr(at + 5)).native());
    }
};

// A recorded read as our engine gives it: the value, or "" where the
// recording shows the default of a missing item.
std::string RecordedRead(const Call& call) {
    const std::string value = call.buffer.substr(0, static_cast<size_t>(call.returned));
    if (call.defaultText && value == *call.defaultText)
        return {};
    return value;
}

// whole-value reads: the whole value last written under the key, or else the
// whole text after "key=" on its line in the file the vector starts from.
std::string WholeValue(const Vector& v, const Call& call,
                       const std::map<std::string, std::string>& written) {
    const auto it = written.find(*call.key);
    if (it != written.end())
        return it->second;
    if (!v.fileBefore)
        return {};
    const std::string& before = *v.fileBefore;
    const std::string start = "\n" + *call.key + "=";
    const size_t at = before.find(start);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no line for the key in the file";
        return {};
    }
    const size_t from = at + start.size();
    return before.substr(from, before.find_first_of("\r\n", from) - from);
}

// whole-value writes: the whole value goes into the key's line, or into a new
// file as "[section]" CR LF "key=value" CR LF, as any write does.
Bytes WholeValueFile(const Bytes& current, const Call& call) {
    const std::string line = *call.key + "=" + *call.value;
    if (!current)
        return "[" + *call.section + "]\r\n" + line + "\r\n";
    std::string file = *current;
    const size_t at = file.find("\r\n" + *call.key + "=");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no line for the key in the file";
        return file;
    }
    const size_t end = file.find("\r\n", at + 2);
    return file.replace(at + 2, end - (at + 2), line);
}

// The optional vectors our engine follows as recorded: files with a UTF-16LE
// or UTF-8 byte-order mark, a UTF-8 mark before GBK bytes (not a UTF-8 file,
// so nothing in it is found, and it is never written), and UTF-16LE text
// without a mark (GBK bytes to us, as to the recording). UTF-16BE stays
// optional: it is GBK bytes to us.
// The key deletions, which the program uses (a save removes the row keys
// beyond its rows): run as "same".
bool NotUsedWeRun(const std::string& id) {
    return id == "write-delete-missing-key" || id == "write-delete-last-key";
}

bool OptionalWeRun(const std::string& id) {
    static const char* const kOptionalWeRun[] = {"read-bom-utf8", "read-bom-utf8-gbk-body",
                                                 "read-bom-utf16le", "read-bom-utf16le-no-bom",
                                                 "write-bom-utf16le"};
    for (const char* run : kOptionalWeRun)
        if (id == run)
            return true;
    return false;
}

TEST_P(DataFileVectorTest, GivesTheResultsOurEngineOwes) {
    Vector v = GetParam();
    ASSERT_TRUE(v.loadError.empty()) << v.loadError;
    if ((v.ours == "optional" && OptionalWeRun(v.id)) ||
        (v.ours == "not-used" && NotUsedWeRun(v.id)))
        v.ours = "same";
    if (v.ours == "not-used" || v.ours == "optional")
        GTEST_SKIP() << v.ours << ": " << v.oursWhy;
    for (const Call& call : v.calls) {
        const std::string unsupported = UnsupportedCall(call);
        if (!unsupported.empty())
            GTEST_SKIP() << unsupported;
    }
    ASSERT_TRUE(v.ours == "same" || v.ours == "keep-lines" || v.ours == "bytes-pass" ||
                v.ours == "program-rule" || v.ours == "whole-value")
        << "unknown \"ours\": " << v.ours;

    MemoryFileSystem files;
    const std::filesystem::path folder = Folder(v.id);
    if (v.fileBefore)
        files.SetFile(folder / GbkPath("\xCA\xFD\xBE\xDD.ini"), *v.fileBefore);
    const std::filesystem::path path = CallPath(v);
    // Only the vector's own folder exists.
    if (path.parent_path().lexically_normal() != folder.lexically_normal())
        files.RemoveFolder(path.parent_path());
    DataFile file(files, path);

    std::map<std::string, std::string> written;  // whole values, by key
    Bytes state = v.fileBefore;                  // whole-value: the file expected so far
    for (size_t i = 0; i < v.calls.size(); ++i) {
        const Call& call = v.calls[i];
        SCOPED_TRACE("call " + std::to_string(i));
        const OwnResult* own = FindOwnResult(v.id, i);
        if (call.fn == "GetPrivateProfileStringA") {
            std::string expected;
            if (own)
                expected = own->expected;
            else if (SkipLeadingControlBytes(*call.section).empty() ||
                     SkipLeadingControlBytes(*call.key).empty())
                expected.clear();  // the program's rule: the file is not consulted
            else if (v.ours == "whole-value")
                expected = WholeValue(v, call, written);
            else
                expected = RecordedRead(call);
            EXPECT_TRUE(SameBytes(file.ReadItem(*call.section, *call.key), expected));
            continue;
        }
        Bytes expectedFile;
        bool expectedResult = true;
        if (own) {
            expectedFile = own->expected;
        } else if (v.ours == "whole-value") {
            expectedFile = state = WholeValueFile(state, call);
            written[*call.key] = *call.value;
        } else {
            expectedFile = call.fileAfter;
            expectedResult = call.returned != 0;
        }
        if (RemovesAKey(call))
            EXPECT_EQ(file.RemoveItem(*call.section, *call.key), expectedResult);
        else
            EXPECT_EQ(file.WriteItem(*call.section, *call.key, *call.value), expectedResult);
        std::string actual;
        const bool exists = files.GetFile(file.Path(), actual);
        if (expectedFile) {
            EXPECT_TRUE(exists) << "no file after the write";
            EXPECT_TRUE(SameBytes(actual, *expectedFile));
        } else {
            EXPECT_FALSE(exists) << "a file after a write that must fail";
        }
    }
}

std::string VectorName(const ::testing::TestParamInfo<Vector>& info) {
    std::string name = info.param.id;
    for (char& c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Recorded, DataFileVectorTest, ::testing::ValuesIn(LoadVectors()),
                         VectorName);

}  // namespace
}  // namespace hetian::testing
