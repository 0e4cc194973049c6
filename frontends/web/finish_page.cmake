# Finishes the page in PAGE_DIR once every file is there (cmake -P):
#   - service-worker.js from TEMPLATE, naming its cache by VERSION and a
#     digest of the files it keeps (KEPT, comma-separated; "./" is the page
#     itself), so every build that changes any of them is a new worker;
#   - a gzip twin NAME.gz of each file in COMPRESSED (and of the worker), for
#     servers that send the compressed file as it is (tools/web_server.py).
string(REPLACE "," ";" kept "${KEPT}")
string(REPLACE "," ";" compressed "${COMPRESSED}")

set(digests "")
set(names "")
foreach(file IN LISTS kept)
  set(path "${PAGE_DIR}/${file}")
  if(file STREQUAL "./")
    set(path "${PAGE_DIR}/index.html")
  endif()
  file(SHA256 "${path}" digest)
  string(APPEND digests "${file} ${digest}\n")
  if(names)
    string(APPEND names ", ")
  endif()
  string(APPEND names "'${file}'")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING "${digest}" 0 12 digest)
set(TESSERA_PAGE_BUILD "${VERSION}-${digest}")
set(TESSERA_PAGE_FILES "${names}")
configure_file("${TEMPLATE}" "${PAGE_DIR}/service-worker.js" @ONLY)

foreach(file IN LISTS compressed ITEMS service-worker.js)
  file(ARCHIVE_CREATE OUTPUT "${PAGE_DIR}/${file}.gz" PATHS "${PAGE_DIR}/${file}"
       FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
endforeach()
