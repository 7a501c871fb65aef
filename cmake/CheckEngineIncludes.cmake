# Refuses an include that runs against the engine's layering. Run by the build
# (see dl_engine_layer in CMakeLists.txt) for one layer:
#   -DLAYER=ui -DALLOWED=core|input|render|ui -DFILES=<file listing the sources> -DSTAMP=<file>
# Engine code may include its own layer and the layers below it, the standard
# library and the packaged libraries every layer links; never game headers,
# never a layer above, never the platform's SDL, GL, Bullet, SQLite or ImGui.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" allowed "${ALLOWED}")
file(STRINGS "${FILES}" sources)
set(problems "")
foreach(src IN LISTS sources)
  file(STRINGS "${src}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(inc "${CMAKE_MATCH_1}")
      if(inc MATCHES "^engine/([A-Za-z0-9_]+)/")
        set(target_layer "${CMAKE_MATCH_1}")
        if(NOT target_layer IN_LIST allowed)
          string(APPEND problems "\n  ${src}: \"${inc}\": engine/${LAYER} may not include engine/${target_layer}")
        endif()
      else()
        string(APPEND problems "\n  ${src}: \"${inc}\": engine code includes only \"engine/LAYER/...\" headers")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<((SDL|epoxy/|GL/|bullet/|Bullet|bt[A-Z]|sqlite3|imgui)[^>]*)>")
      string(APPEND problems "\n  ${src}: <${CMAKE_MATCH_1}>: platform libraries belong in src/platform/")
    endif()
  endforeach()
endforeach()
if(problems)
  string(REPLACE ";" ", " shown "${allowed}")
  message(FATAL_ERROR "Include against the engine's layering (engine/${LAYER} may include: ${shown}; "
                      "see docs/architecture.md):${problems}")
endif()
file(WRITE "${STAMP}" "")
