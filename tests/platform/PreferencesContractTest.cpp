// The contract every Preferences store keeps, run against the in-memory store
// and the SQLite store alike.
#include "engine/core/MemoryPreferences.h"
#include "platform/TempProfileDir.h"
#include "platform/sqlite/SqlitePreferences.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dl {
namespace {

using Kind = Preferences::Kind;

// One store under test. The name becomes part of the generated test names, so it must be unique
// and hold just letters, digits and underscores. The maker gets the test's temporary folder and
// hands over ownership of the store.
struct StoreFactory {
    const char* name;
    std::function<std::unique_ptr<Preferences>(const std::filesystem::path&)> make;
};

const StoreFactory kStores[] = {
    {"memory",
     [](const std::filesystem::path&) -> std::unique_ptr<Preferences> {
         return std::make_unique<MemoryPreferences>();
     }},
    {"sqlite",
     [](const std::filesystem::path& dir) -> std::unique_ptr<Preferences> {
         auto opened = SqlitePreferences::open(dir);
         // The lambda returns a value, so it can't use ASSERT here. The error is read only if the
         // expectation fails, because gtest evaluates the streamed text just then.
         EXPECT_TRUE(opened) << opened.error->message;
         return std::move(opened.store);
     }},
};

// gtest finds this by argument-dependent lookup and prints the store's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const StoreFactory& f, std::ostream* os) { *os << f.name; }

class PreferencesContract : public ::testing::TestWithParam<StoreFactory> {
  protected:
    void SetUp() override { prefs = GetParam().make(dir.path()); }
    // Declared before the store on purpose: members are destroyed in reverse order, so the store
    // closes before its folder goes away.
    test::TempProfileDir dir;
    std::unique_ptr<Preferences> prefs;
};

// Writes a value that differs from the kind's default, so a read of 7, 2.5 or "seven" can't be
// mistaken for a missing key. The case table in the next test expects exactly these values.
void write(Preferences& p, const std::string& key, Kind kind) {
    switch (kind) {
    case Kind::Int:
        p.setInt(key, 7);
        break;
    case Kind::Float:
        p.setFloat(key, 2.5f);
        break;
    case Kind::String:
        p.setString(key, "seven");
        break;
    }
}

TEST_P(PreferencesContract, ReadsYieldTheKindsDefaultUnlessTheEntryHasThatKind) {
    struct Case {
        std::optional<Kind> written; // nullopt: the key is missing
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {std::nullopt, 0, 0.0f, ""},
        {Kind::Int, 7, 0.0f, ""},
        {Kind::Float, 0, 2.5f, ""},
        {Kind::String, 0, 0.0f, "seven"},
    };
    for (const Case& c : cases) {
        // Each row gets its own key, such as "kint" or "kfloat", because all rows share one store.
        const std::string key = c.written ? std::string("k") + kindName(*c.written) : "missing";
        if (c.written) write(*prefs, key, *c.written);
        SCOPED_TRACE(key);
        EXPECT_EQ(prefs->getInt(key), c.asInt);
        EXPECT_EQ(prefs->getFloat(key), c.asFloat);
        EXPECT_EQ(prefs->getString(key), c.asString);
        // Reading as another kind leaves the entry as it was.
        EXPECT_EQ(prefs->kindOf(key), c.written);
        EXPECT_EQ(prefs->hasKey(key), c.written.has_value());
    }
}

TEST_P(PreferencesContract, AWriteReplacesTheEntryKindIncluded) {
    prefs->setString("cash", "lots");
    prefs->setInt("cash", 40);
    EXPECT_EQ(prefs->kindOf("cash"), Kind::Int);
    EXPECT_EQ(prefs->getInt("cash"), 40);
    EXPECT_EQ(prefs->getString("cash"), "");
    prefs->setFloat("cash", 1.5f);
    // The float 1.5 must not be converted to 1, nor may the old 40 show through.
    EXPECT_EQ(prefs->getInt("cash"), 0);
    EXPECT_EQ(prefs->getFloat("cash"), 1.5f);
}

TEST_P(PreferencesContract, DeletedKeysReadAsMissing) {
    prefs->setInt("levels", 3);
    prefs->deleteKey("levels");
    // Deleting a key that was never written must simply return.
    prefs->deleteKey("never-written");
    EXPECT_FALSE(prefs->hasKey("levels"));
    EXPECT_EQ(prefs->getInt("levels"), 0);
    EXPECT_EQ(prefs->kindOf("levels"), std::nullopt);
}

TEST_P(PreferencesContract, KeysAreCaseSensitiveAndTakenLetterForLetter) {
    prefs->setInt("SoundOff", 1);
    prefs->setString("boost/timerUsed", "x");
    EXPECT_FALSE(prefs->hasKey("soundoff"));
    EXPECT_FALSE(prefs->hasKey("SoundOff "));
    EXPECT_EQ(prefs->getString("boost/timerUsed"), "x");
    // A slash is an ordinary character: writing "boost/timerUsed" creates no parent entry.
    EXPECT_FALSE(prefs->hasKey("boost"));
}

TEST_P(PreferencesContract, EntriesComeSortedByKeyWithTheirKinds) {
    // Written in the order b, c, a, so neither insertion order nor its reverse passes for sorted
    // order.
    prefs->setString("b", "two");
    prefs->setInt("c", 3);
    prefs->setFloat("a", 1.0f);
    auto all = prefs->entries();
    // Must be an ASSERT, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "a");
    EXPECT_EQ(all[0].kind, Kind::Float);
    EXPECT_EQ(all[0].f, 1.0f);
    EXPECT_EQ(all[1].key, "b");
    EXPECT_EQ(all[1].s, "two");
    EXPECT_EQ(all[2].key, "c");
    EXPECT_EQ(all[2].i, 3);
    EXPECT_TRUE(prefs->flush());
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferencesContract, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KindName, NamesEachKind) {
    EXPECT_STREQ(kindName(Kind::Int), "int");
    EXPECT_STREQ(kindName(Kind::Float), "float");
    EXPECT_STREQ(kindName(Kind::String), "string");
}

} // namespace
} // namespace dl
