// The link's namespace is called link, which is also the name of the C
// library's hard-link function that <unistd.h> declares at global scope (and
// that <memory> and <atomic> pull in). A namespace and a function cannot share
// a global name, so the link's headers take the C declaration in first and
// then give the namespace its own spelling under the name link.
#pragma once

#include <unistd.h>

#ifndef link
#define link tovirex_link
#endif
