int unused_process_test = 0;
