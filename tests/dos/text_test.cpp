// Text services: ReadArgs, patterns, dates, path parts.
#include "dos_fixture.h"
