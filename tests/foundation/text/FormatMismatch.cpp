// Compiled once per case by the format_check tests: every case but FITS is a
// call that must not build, and the compiler's message must name the reason.
#include <string>

#include "foundation/text/FormatString.h"

void Calls() {
  const std::string narrow = "中文";
#if defined(FITS)
  FormatString(u"%s|%d|%.2f|%c|%*d|%%", u"text", 1, 1.5, u'x', 4, 2u);
  FormatAString("%s|%S", narrow, u"wide");
#elif defined(TEXT_UNDER_D)
  FormatString(u"%d", u"text");
#elif defined(NUMBER_UNDER_S)
  FormatString(u"%s", 5);
#elif defined(NARROW_UNDER_WIDE_S)
  FormatString(u"%s", narrow);
#elif defined(NARROW_UNDER_WIDE_UPPER_S)
  FormatString(u"%S", "narrow");
#elif defined(WIDE_UNDER_NARROW_S)
  FormatAString("%s", u"wide");
#elif defined(INTEGER_UNDER_F)
  FormatString(u"%f", 1);
#elif defined(TEXT_AS_WIDTH)
  FormatString(u"%*d", u"5", 1);
#elif defined(TOO_FEW)
  FormatString(u"%d %d", 1);
#elif defined(TOO_MANY)
  FormatString(u"%d", 1, 2);
#elif defined(TRAILING_PERCENT)
  FormatString(u"100%");
#elif defined(UNKNOWN_CONVERSION)
  FormatString(u"%y", 1);
#endif
}
