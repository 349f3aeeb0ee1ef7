#pragma once
// The fontconfig file a test binary draws with: the suite's own
// (tests/fonts.conf.in). A binary that needs other fonts to show a fault
// defines this function itself; its definition takes the place of the suite's.
const char* TestFontconfig();
