// Version numbers shared by every program's version resource and by code that shows them.
// Plain macros only: windres preprocesses this file as well as the C++ compiler.
#pragma once

#define TAVRIN_VERSION_MAJOR 1
#define TAVRIN_VERSION_MINOR 1
#define TAVRIN_VERSION_BUILD 0
#define TAVRIN_VERSION_REVISION 0

// The product version as users read it: "1.01" (the minor number has two digits).
#define TAVRIN_VERSION_TEXT "1.01"
#define TAVRIN_PRODUCT_NAME "Tavrin"
#define TAVRIN_COMPANY_NAME "Brellic"
#define TAVRIN_COPYRIGHT "Copyright \251 Brellic"
// The years of publication, shown in the About box.
#define TAVRIN_PUBLICATION_YEARS "2026"
