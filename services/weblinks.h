#pragma once
// The program's pages on the web. The site is ours to choose; every link is built from here.
#include "platform/ansistring.h"

namespace WebLinks {

inline const AnsiString SiteUrl = "https://tallybrook.example.org/";  // the home page
inline const AnsiString ProductUrl = SiteUrl + "product.html";        // the product's own page
inline const AnsiString HelpUrl = SiteUrl + "help/help.html";
inline const AnsiString UpdateUrl = SiteUrl + "update.php";
inline const AnsiString ProductCode = "tallybrook";  // sent as "product" with the update query

}  // namespace WebLinks
