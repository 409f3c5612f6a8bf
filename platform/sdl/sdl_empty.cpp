// SDL back-ends live here.
