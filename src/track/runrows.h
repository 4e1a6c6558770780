// The state of a run outside the rules, one row for each piece: the scene
// stack and the state of every scene that can stand on it, and the camera.
// Included where a list is made from the rows (the fields of
// snapshot::state, take, restore, difference and the fresh program's
// values), with RUN defined to pick columns. Beside rules/rulerows.h these
// are a snapshot: a new piece of a scene's state is one row here.
//
// RUN(field, live, fresh)
//   field   its name in snapshot::state and in a snapshot's difference
//   live    the module variable that holds it (its type is the field's)
//   fresh   its value in a fresh program
//
// A module variable of scenes/ that is not run state is named, with why, in
// tests/test_runstate.cpp.
RUN(scenestack, scene::scenestack, {})
// The card reward: the two offered, the one pointed at, the pulse.
RUN(card_1, cardpicker::card_1, CARD_SPADE)
RUN(card_2, cardpicker::card_2, CARD_CLUB)
RUN(card_pos, cardpicker::pos, 0)
RUN(card_pulse, cardpicker::colormod, 0)
RUN(card_pulse_dir, cardpicker::dir, 1)
// The spade's direction chooser.
RUN(cast_dir, castmenu::dir, DIR_RIGHT)
RUN(cast_callback, castmenu::callback, nullptr)
// The fades: opacity, way, step, and the black one's follow-up.
RUN(black_value, fadeblack::fadeval, 0)
RUN(black_dir, fadeblack::mdir, 1)
RUN(black_speed, fadeblack::speed, 8)
RUN(black_callback, fadeblack::callback, nullptr)
RUN(white_value, fadewhite::fadeval, 0)
RUN(white_dir, fadewhite::mdir, 1)
RUN(white_speed, fadewhite::speed, 4)
// The overlays: the help's scene, the history's scroll, the quit answer.
RUN(help_from, helpscreen::from, scene::TITLE)
RUN(log_offset, loghistory::offset, 0)
RUN(quit_confirmed, controls::ending, 0)
RUN(camera, display::camera, (SDL_Rect{0, 0, 10, 10}))
