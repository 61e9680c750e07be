# zuv_mainwindow_sources(file ...)
#
# MainWindow's members live in the folders of their features (the connect
# sequence in instrument/, the sweep commands in panels/sweep/, ...), but they
# are one class and belong to one library, zuv_mainwindow, which app/ defines
# above every feature library. A feature folder names its MainWindow members
# here; the files are collected and compiled into zuv_mainwindow, so that the
# feature's own library holds only its own classes and never links the
# window.
function(zuv_mainwindow_sources)
  foreach(file ${ARGN})
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY ZUV_MAINWINDOW_SOURCES ${path})
  endforeach()
endfunction()
