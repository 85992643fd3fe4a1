x = /*c/; y = a * /re/; z = /*d/ * /e/g;
