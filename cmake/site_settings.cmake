# Build-time settings of the status bar and its link, shared by the window
# and the web page. The address only ever comes from here.
set(ORIFICE_SITE_ADDRESS "https://orifice.example.org/" CACHE STRING
    "Web address that a click on the status bar opens")
# The window's first panel is 200 pixels wide: its text should fit in the
# desktop font, so by default it names the site by its host.
string(REGEX REPLACE "^[A-Za-z][A-Za-z0-9+.-]*://([^/?#]+).*$" "\\1" orifice_site_host "${ORIFICE_SITE_ADDRESS}")
set(ORIFICE_SITE_PANEL_TEXT "孔板计算 ${orifice_site_host}" CACHE STRING
    "First status-bar panel: site name, one space, web address")
set(ORIFICE_SLOGAN_PANEL_TEXT " 给水排水设计的小帮手" CACHE STRING
    "Second status-bar panel: one space, then the slogan")
