# Fonts: the regular, medium, semibold and bold faces are enough for the UI.
foreach(family sans mono)
    file(GLOB faces
        "${NPM}/@ibm/plex-${family}/fonts/complete/woff/*-Regular.woff"
        "${NPM}/@ibm/plex-${family}/fonts/complete/woff/*-Medium.woff"
        "${NPM}/@ibm/plex-${family}/fonts/complete/woff/*-SemiBold.woff"
        "${NPM}/@ibm/plex-${family}/fonts/complete/woff/*-Bold.woff")
    foreach(f ${faces})
        file(COPY ${f} DESTINATION ${OUT}/fonts)
    endforeach()
endforeach()
# Icons: the outline set, copied whole (the icon table maps names to files).
if(EXISTS "${NPM}/@tabler/icons/icons/outline" AND NOT EXISTS "${OUT}/icons/outline")
    file(COPY "${NPM}/@tabler/icons/icons/outline" DESTINATION ${OUT}/icons)
endif()
if(EXISTS "${SRC}/logos")
    file(COPY "${SRC}/logos" DESTINATION ${OUT})
endif()
