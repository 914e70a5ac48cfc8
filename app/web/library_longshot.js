// Functions of the page the program calls, linked with --js-library.
mergeInto(LibraryManager.library, {
  // The run of `longshot play` ended with this exit status. SDL2's browser
  // audio calls the two helpers from its own scripts; they come in with it.
  longshot_web_ended__deps: ['$autoResumeAudioContext', '$dynCall'],
  longshot_web_ended: function (status) {
    if (Module.longshotEnded) Module.longshotEnded(status);
  },
});
