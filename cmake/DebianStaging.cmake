# Run by CPack on the staged tree before it makes the .deb: what Debian asks of a package beyond
# what the install rules install. The changelog and the copyright file go into the package's
# documentation, and lintian's overrides where lintian looks for them; every manual page and the
# changelog are compressed with gzip -9n (no name and no time in the header, so the same text
# always gives the same bytes).
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})

# A file of cmake/debian copied to where the package holds it, readable by all.
function(add_to_package name destination)
  get_filename_component(folder ${destination} DIRECTORY)
  file(COPY ${CPACK_QUORVEX_DEBIAN_DIR}/${name} DESTINATION ${folder}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(RENAME ${folder}/${name} ${destination})
endfunction()
add_to_package(changelog ${doc}/changelog.Debian)
add_to_package(copyright ${doc}/copyright)
add_to_package(lintian-overrides ${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME})

file(GLOB_RECURSE pages ${root}/share/man/*)
list(FILTER pages EXCLUDE REGEX "\\.gz$")
foreach(file IN LISTS pages ITEMS ${doc}/changelog.Debian)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip -9nf ${file}: ${result}")
  endif()
endforeach()
