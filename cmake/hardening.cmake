# Debian's hardening flags, as dpkg-buildflags gives them: buffer functions checked where the
# size is known, a stack protector, and the relocations bound at start and then read-only.
# On by default for a build that installs under /usr, which is how a distribution builds its
# package (the README's packager's build among them), so that no packager has to know of a
# switch; a developer's build for /usr/local or a home folder, and the sanitizer and fuzz
# builds, keep their own flags. -DTAMREK_HARDENING=ON or OFF decides it for any build.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" AND NOT TAMREK_SANITIZE AND NOT TAMREK_TSAN
   AND NOT TAMREK_FUZZ)
  set(hardening_default ON)
else()
  set(hardening_default OFF)
endif()
option(TAMREK_HARDENING "Build with Debian's hardening flags" ${hardening_default})

if(TAMREK_HARDENING)
  # The checked functions need an optimised build: without one, every file would warn.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(LINKER:-z,relro,-z,now)
endif()
