// The link's namespace is called link, which is also the name of the C
// library's hard-link function that <unistd.h> declares at global scope (and
// that <memory> and <atomic> pull in). A namespace and a function cannot share
// a global name, so the link's headers take the C declaration in first and
// then give the namespace its own spelling under the name link.
//
// The name link is taken over from there on in the including file. Qt's
// generated meta-object code calls a member named link, so a header that
// declares a Q_OBJECT class must not include a link header: include it in the
// window's .cpp file instead (after the Qt headers, as usual).
#pragma once

#include <unistd.h>

#ifndef link
#define link tovirex_link
#endif
