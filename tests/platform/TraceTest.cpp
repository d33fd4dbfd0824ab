#include "platform/Trace.h"

#include <gtest/gtest.h>

namespace {

// The arrow labels are control characters; the trace shows their code points.
TEST(Trace, ControlCharactersAreWrittenAsCodePoints) {
    trace::EnableCapture();
    Trace(u"Button '%s' clicked\n", CString(1, char16_t(16)));
    Trace(u"%s|%s|%s\r\n", CString(u"a\tb"), CString(1, char16_t(0x7F)), CString(u"\u00e9\u4e2d"));
    Trace(u"%s\n", CString(u"\x01\x1f"));
    EXPECT_EQ(trace::TakeCaptured(), u"Button 'U+0010' clicked\n"
                                     u"a\tb|U+007F|\u00e9\u4e2d\r\n"
                                     u"U+0001U+001F\n");
    trace::Disable();
}

} // namespace
