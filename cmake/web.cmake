# The browser build, configured by scripts/web.sh with Debian's emscripten
# against the libraries it builds from Debian's sources. The game, its tools
# and its tests compile as on the desktop; web/ then links the page's program
# and runs the tools and tests under node.

# libinih has no source to build here; web/inih reads settings the same way.
add_library(cota_inih STATIC ${PROJECT_SOURCE_DIR}/web/inih/ini.cpp)
target_include_directories(cota_inih PUBLIC ${PROJECT_SOURCE_DIR}/web/inih)
target_link_libraries(cota_inih PRIVATE cota_flags)
add_library(PkgConfig::INIH ALIAS cota_inih)

# SDL2_image's pkg-config file names its static libraries only as private ones.
find_library(COTA_WEB_PNG png16 REQUIRED)
find_library(COTA_WEB_Z z REQUIRED)
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${COTA_WEB_PNG} ${COTA_WEB_Z})

# No X server, no installed game, no package in a browser.
set(COTA_E2E OFF CACHE BOOL "" FORCE)

# The test cases left to the desktop build, by program: they start another
# program or fork (no processes in WebAssembly; the run-state test runs nm
# on the library's objects), wait for SDL timers or play through SDL's disk
# audio driver (both run on a thread, and the page has one), need a named
# pipe, a file lock, the
# system's own file errors, JPEG or SDL's virtual gamepad (none is built
# here), or find the data beside the running program, which the browser build
# packs under /cota/. The golden floors and the
# committed recordings are checked under node and on the page instead.
set(COTA_WEB_SKIP_test_boxmap CorridorsDeathTest.*)
set(COTA_WEB_SKIP_test_combat CombatDeathTest.*)
set(COTA_WEB_SKIP_test_scenes FadeBlackDeathTest.*)
set(COTA_WEB_SKIP_test_spells SpellsDeathTest.*)
set(COTA_WEB_SKIP_test_controls Controls.AGamepadMovesThePlayerAndPlaysACard)
set(COTA_WEB_SKIP_test_cota_map CotaMap.*)
set(COTA_WEB_SKIP_test_images Imagegen.*)
set(COTA_WEB_SKIP_test_keys Entry.* Keys.SpareEventRoutinesStopAtQuitOrAKey Loop.AKeyThatEndsASleepReachesTheScene
  Loop.EachFrameHandsItsTokenToTheTopScene)
set(COTA_WEB_SKIP_test_pacing Window.InitBringsEverythingUpAndQuitTakesItDown)
# A window of its own, with OpenGL: the page's SDL has neither.
set(COTA_WEB_SKIP_test_renderers Renderers.*)
set(COTA_WEB_SKIP_test_recording Recording.CommittedGamesEndAsExpected
  RecordingFile.TheProgramRefusesABadFileBeforeDrawing Recording.ARunQuitResumedAndFinishedIsOneRecording
  Recording.RunsThatCannotBeContinuedAreRefusedWithOneLine Recording.TheReportOfAGameIsTheSameFromEitherVersion
  Recording.OneGameAtATimePlaysARecording Recording.TheWriterStopsWhereTheReaderWould
  Recording.WithoutFlockALockFileHoldsTheRunAndAKilledGamesIsTakenOver)
set(COTA_WEB_SKIP_test_replayview ReplayView.TakingOverRecordsANewRunThatStartsWithTheReplayedMoves
  ReplayView.TakingOverAReplayWithALongNameKeepsTheFromLineReadable ReplayView.WhatIsPlayedIsHeardButNotWhatASeekPassesOver)
set(COTA_WEB_SKIP_test_runlog RunLog.TwoGamesAppendingAtOnceNeverMixTheirLines
  RunLog.TheBestAndTheLastRunsAsCotaRunsPrintsThem RunLog.AWriteThatDoesNotFitIsCutBackOff
  RunLog.ALockHeldElsewhereIsNotWaitedOnForLong RunLog.WhatIsNotARegularFileIsOneLine)
set(COTA_WEB_SKIP_test_runstate RunState.EveryModuleVariableOfTheRulesAndScenesIsARowOrSaysWhyNot)
set(COTA_WEB_SKIP_test_runscreens RunScreens.F3OnTheTitleListsTheUnfinishedRunsNewestFirst)
set(COTA_WEB_SKIP_test_sound Sound.AnEffectIsHeardAtTheVolumeAndNotWhenMuted)
set(COTA_WEB_SKIP_test_settings Settings.AFileThatCannotBeReadIsOneLine)
set(COTA_WEB_SKIP_test_texture Registry.OversizedOrSpecialFilesAreRefusedBeforeDecoding Registry.BmpAndJpegLoadToo)
set(COTA_WEB_SKIP_test_xmlapp BasePath.FoundFromTheRunningExecutable AppFile.TheShippedFileListsTheThreeImages
  AppFile.OnlyASmallRegularFileIsParsed)
