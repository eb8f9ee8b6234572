// The origins whose pages may call the program's script functions: those of
// the service addresses the program is configured with (the app and
// web-management services the account service module was given, the
// advertising service and the maker's support site). The account service's
// URL service builds its pages from these bases, so they share the origins.
// Only https origins are trusted (http ones of this machine aside). Any
// other page, a site one of ours links to or a frame inside our page,
// is not ours to trust.
#pragma once

#include <string>
#include <vector>

// Each origin once, in the form WebOrigin gives; none when nothing is
// configured.
std::vector<std::u16string> ServiceOrigins();
