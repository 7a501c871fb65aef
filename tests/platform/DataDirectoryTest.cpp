/*
 * Checks which directory dataDirectory picks from an explicit override, XDG_DATA_HOME and HOME,
 * and that it exists afterwards, running one table of cases under environment variables that are
 * restored when their scope ends.
 */
#include "platform/desktop/DataDirectory.h"
#include "platform/TempProfileDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace dl {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for the scope, then puts it back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The pointer from getenv may go stale once setenv runs, so the old value is copied. old_
        // stays empty if the variable was unset, which the destructor must tell apart from set but
        // empty.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDirectory, OverrideThenXdgThenHome) {
    test::TempProfileDir tmp;
    const std::string home = (tmp / "home").string();
    const std::string xdg = (tmp / "xdg").string();
    struct Case {
        const char* name;
        std::optional<std::string> overrideDir;
        const char* xdg; // nullptr: unset
        fs::path expected;
    };
    // An override is used as given, while XDG_DATA_HOME gets dustline appended, so tmp/xdg leads
    // to tmp/xdg/dustline.
    const Case cases[] = {
        {"override wins", (tmp / "given").string(), xdg.c_str(), tmp / "given"},
        {"xdg", std::nullopt, xdg.c_str(), tmp / "xdg" / "dustline"},
        {"empty override is no override", std::string(), xdg.c_str(), tmp / "xdg" / "dustline"},
        {"xdg unset", std::nullopt, nullptr, tmp / "home" / ".local" / "share" / "dustline"},
        {"xdg empty", std::nullopt, "", tmp / "home" / ".local" / "share" / "dustline"},
        {"xdg relative is ignored", std::nullopt, "relative/data",
         tmp / "home" / ".local" / "share" / "dustline"},
    };
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        // Scoped to one pass, so no row sees the value set by the row before it.
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg);
        const fs::path dir = dataDirectory(c.overrideDir);
        EXPECT_EQ(dir, c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
    }
}

} // namespace
} // namespace dl
