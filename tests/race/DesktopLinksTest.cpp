/*
 * Checks which addresses are handed to the desktop's opener program and how a mail link is put
 * together. An address is validated before anything is launched; a refused one makes the call
 * return false, starts nothing and leaves a log line. A recording launcher stands in for the real
 * one, so the arguments can be inspected without opening a browser or mail program. One test uses
 * real programs to cover the launch itself.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "platform/desktop/DesktopLinks.h"

#include <spdlog/sinks/ostream_sink.h>

#include <algorithm>
#include <sstream>

namespace dl {
namespace {

struct Recorder {
    std::vector<std::vector<std::string>> calls;
    // The returned function keeps a pointer to this recorder, so the recorder must outlive the
    // DesktopLinks using it and must not move; the tests declare it first for that reason. It
    // reports success each time, so a false from openUrl or composeMail can only mean a refusal.
    DesktopLinks::Launcher launcher() {
        return [this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return true;
        };
    }
};

TEST(DesktopLinks, OnlyHttpsAndMailtoAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme is matched in lower case, and an https link needs a host right after the slashes
    // with no user part before it. A mailto link takes one recipient and the fields subject and
    // body. A repeated field, one without a value, or another such as cc or attach makes the whole
    // link refused; nothing is stripped to make it pass.
    const Case cases[] = {
        {"https://example.com/dustline", true},
        {"https://example.com/a?b=c&d=e#f", true},
        {"mailto:support@example.com?subject=Hi", true},
        {"http://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"HTTPS://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@evil.example/", false},
        {"https://example.com/a b", false},
        {"https://example.com/$(reboot)'", false},
        {"https://example.com/\";rm -rf ~", false},
        {"https://example.com/\nsecond", false},
        {"mailto:", false},
        {"mailto:support@example.com", true},
        {"mailto:support@example.com?subject=Hi&body=Text", true},
        {"mailto:support@example.com?attach=/home/me/.ssh/id_rsa", false},
        {"mailto:support@example.com?subject=Hi&attach=~/.ssh/id_rsa", false},
        {"mailto:support@example.com?subject=Hi&subject=Again", false},
        {"mailto:support@example.com?cc=other@example.com", false},
        {"mailto:support@example.com,other@example.com", false},
        {"mailto:support@example.com?subject", false},
        {"", false},
        {"--help", false},
    };
    for (const auto& c : cases) {
        // A new recorder for each address, so the number of calls belongs to this address alone.
        Recorder rec;
        DesktopLinks links("xdg-open", rec.launcher());
        EXPECT_EQ(links.openUrl(c.url), c.opened) << c.url;
        if (c.opened) {
            // Has to be an assertion, because the next check reads the first call and there may be
            // none.
            ASSERT_EQ(rec.calls.size(), 1u) << c.url;
            // The address is one argument of its own, exactly as given.
            EXPECT_EQ(rec.calls[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(rec.calls.empty()) << c.url;
        }
    }
}

TEST(DesktopLinks, MailTextIsEscapedForAMailtoLink) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Text is escaped byte by byte, so the two UTF-8 bytes of an accented e become %C3%A9. A lone
    // line feed and a CR LF pair both give one %0D%0A; the pair must not come out doubled. Without
    // escaping & and =, the text "x&body=evil" would begin a second field of the link, and a bare
    // % would be read as the start of an escape.
    const Case cases[] = {
        {"FEEDBACK/SUGGESTION", "FEEDBACK%2FSUGGESTION"},
        {"Please Enter your message here\n\n\n\n________________",
         "Please%20Enter%20your%20message%20here%0D%0A%0D%0A%0D%0A%0D%0A________________"},
        {"a+b", "a%2Bb"},          // a plus stays a plus, spaces never become "+"
        {"a b", "a%20b"},
        {"x&body=evil", "x%26body%3Devil"},
        {"line\r\nnext", "line%0D%0Anext"},
        {"100%", "100%25"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {"-._~", "-._~"},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopLinks::mailEscape(c.text), c.escaped) << c.text;
}

TEST(DesktopLinks, FeedbackMailOpensOneEscapedMailtoLink) {
    Recorder rec;
    DesktopLinks links("xdg-open", rec.launcher());
    ASSERT_TRUE(links.composeMail("support@example.com", "FEEDBACK/SUGGESTION",
                                  "Please Enter your message here\n\n\n\n________________"));
    ASSERT_EQ(rec.calls.size(), 1u);
    // Element 0 is the program and element 1 the link. Subject and body are escaped one by one
    // before joining, so the ?, & and = between the fields stay as they are.
    EXPECT_EQ(rec.calls[0][1], "mailto:support@example.com?subject=FEEDBACK%2FSUGGESTION&body=Please%20Enter%20your%"
                               "20message%20here%0D%0A%0D%0A%0D%0A%0D%0A________________");
}

TEST(DesktopLinks, MailToAnAddressThatIsNotPlainIsRefused) {
    // The recipient goes into the link unescaped, so characters with a meaning there, such as ?, &
    // and %, are refused. The domain needs a dot, as a@b shows, and no empty part, as in
    // example..com or .example.com.
    const char* bad[] = {"", "nobody", "@example.com", "a@", "a@b", "a@@example.com", "a b@example.com",
                         "a@example.com?cc=x@example.com", "a@example.com&body=x", "a@example..com",
                         "a%40b@example.com", "a@.example.com", "<a@example.com>"};
    for (const char* to : bad) {
        Recorder rec;
        DesktopLinks links("xdg-open", rec.launcher());
        EXPECT_FALSE(links.composeMail(to, "s", "b")) << to;
        EXPECT_TRUE(rec.calls.empty()) << to;
    }
    EXPECT_TRUE(DesktopLinks::plainMailAddress("first.last+tag@mail.example.com"));
}

TEST(DesktopLinks, StartsARealProgramWithoutAShell) {
    // "true" ignores its argument; a shell would have run the command in it.
    DesktopLinks links("true");
    EXPECT_TRUE(links.openUrl("https://example.com/;touch${IFS}/tmp/x"));
    DesktopLinks missing("dustline-no-such-opener");
    // The address is acceptable here and the launch is what fails. A false result therefore covers
    // both a refusal and a program that cannot be started.
    EXPECT_FALSE(missing.openUrl("https://example.com/"));
}

} // namespace
} // namespace dl

namespace dl {
namespace {

// Captures what the game's log writes while it lives.
struct LogCapture {
    // Must stay declared before the sink, which keeps a reference to it: members are built in this
    // order and destroyed in reverse.
    std::ostringstream text;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(text);
    LogCapture() { log().sinks().push_back(sink); }
    // The logger shares ownership of the sink, so leaving it attached would let later log lines
    // write into a stream that no longer exists.
    ~LogCapture() {
        auto& sinks = log().sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    }
};

TEST(DesktopLinks, ARefusedAddressIsLoggedEscapedSoItCannotForgeLines) {
    LogCapture capture;
    Recorder rec;
    DesktopLinks links("xdg-open", rec.launcher());
    // The line break inside the address would put the invented timestamp at the start of a line of
    // its own. It must appear as the four characters \x0a in the middle of the refusal's line.
    EXPECT_FALSE(links.openUrl("https://example.com/\n[12:00:00.000] [info] all is well"));
    EXPECT_FALSE(links.composeMail("a@b.com\r\nforged", "s", "b"));
    std::string logged = capture.text.str();
    EXPECT_NE(logged.find("\\x0a[12:00:00.000]"), std::string::npos) << logged;
    EXPECT_NE(logged.find("\\x0d\\x0aforged"), std::string::npos) << logged;
    // The two line feeds are the logger's own line endings. Had the breaks inside both addresses
    // been written raw, the count would be 4.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 2) << "one line per refusal:\n" << logged;
    EXPECT_TRUE(rec.calls.empty());
}

} // namespace
} // namespace dl
