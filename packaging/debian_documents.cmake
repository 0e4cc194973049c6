# Run by CPack in the DEB package's staging folder, after the desktop
# component is installed there and before the package is made: what Debian
# asks of a package beyond what `cmake --install` lays out.
#   - the program in /usr/games, where Debian keeps games (a cmake install
#     puts it in bin/, where a /usr/local install belongs);
#   - manual pages compressed;
#   - /usr/share/doc/tessera/copyright (packaging/debian/copyright) and
#     changelog.gz, made from CHANGELOG.md.
# gzip -n keeps the name and time out of the compressed files, so the
# package's contents are the same whenever it is made.

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

function(compress_whole file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

if(NOT EXISTS "${root}/bin/tessera")
  message(FATAL_ERROR "the desktop component installed no ${root}/bin/tessera")
endif()
file(MAKE_DIRECTORY "${root}/games")
file(RENAME "${root}/bin/tessera" "${root}/games/tessera")
file(GLOB left_in_bin "${root}/bin/*")
if(left_in_bin)
  message(FATAL_ERROR "the package has more programs than tessera: ${left_in_bin}")
endif()
file(REMOVE_RECURSE "${root}/bin")

file(GLOB manual_pages "${root}/share/man/man*/*")
list(FILTER manual_pages EXCLUDE REGEX "\\.gz$")
foreach(page IN LISTS manual_pages)
  compress_whole("${page}")
endforeach()

file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_TESSERA_PACKAGING_DIR}/debian/copyright" "${doc}/copyright")
execute_process(
  COMMAND python3 "${CPACK_TESSERA_PACKAGING_DIR}/changelog.py" "${CPACK_TESSERA_SOURCE_DIR}/CHANGELOG.md"
          --version "${CPACK_PACKAGE_VERSION}" --maintainer "${CPACK_PACKAGE_CONTACT}"
          --package "${CPACK_PACKAGE_NAME}"
  OUTPUT_FILE "${doc}/changelog"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the Debian changelog could not be made from CHANGELOG.md (said above)")
endif()
compress_whole("${doc}/changelog")
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
