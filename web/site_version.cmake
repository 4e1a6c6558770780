# Writes the site's service worker from its template: the build's name is a
# digest of every file it caches, so a change to any of them makes a new one.
#   cmake -DSITE=DIR -DTEMPLATE=FILE -DFILES=a,b,c -P site_version.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(all "")
set(quoted "'./'")
foreach(f ${FILES})
  file(SHA256 ${SITE}/${f} one)
  string(APPEND all "${f} ${one}\n")
  string(APPEND quoted ", '${f}'")
endforeach()
string(SHA256 digest "${all}")
string(SUBSTRING ${digest} 0 16 COTA_SITE_VERSION)
set(COTA_SITE_FILES ${quoted})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
